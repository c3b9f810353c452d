#pragma once
// Reading a PLA: keywords, cube lines, symbolic groups and the set-up of a fresh record
// (complements, output phase, pairing, symbolic variables).
#include <istream>
#include <memory>
#include <string_view>

#include "fitters/minimizer/espresso/espresso_run.hpp"
#include "fitters/minimizer/espresso/pla_record.hpp"

namespace drom::espresso {

// Limits that keep a hostile PLA from asking for absurd allocations (the cube space itself
// refuses more than 32 * 1023 parts, the largest set a header can describe).
inline constexpr int kMaxPlaParts = 32 * 1023;
// Longest word the reader takes (longer words are fatal "word too long").
inline constexpr int kMaxWordLength = 255;

// The type bits of an output-type keyword given without its leading '-' ("f", "fr",
// "eqntott", ...); -1 when the keyword is unknown.
int output_type_from_keyword(std::string_view keyword);

// Reads the next PLA from `in` into a new record of the given type and sets it up.
// needs_dc: build D from F and R when the PLA gives type fr; needs_offset: build R.
// Returns 1 with the record in `pla`, or -1 when the input held no PLA (no cube lines,
// or a .kiss size mismatch). Fatal errors throw EspressoFatal. The cube space of
// run.ctx is (re)built for the PLA.
int pla_read_and_setup(EspressoRun& run, std::istream& in, bool needs_dc, bool needs_offset, int type,
                       std::unique_ptr<PlaRecord>& pla);

// Reads one PLA up to ".e"/".end" or the end of the input into pla (no set-up). The
// stream is left after the PLA so that a further one may follow.
void pla_parse(EspressoRun& run, std::istream& in, PlaRecord& pla);

// The (variable, part) labelled `word`; without labels a decimal number n gives (n, n).
bool pla_find_label(const EspressoRun& run, const PlaRecord& pla, std::string_view word, int& var, int& part);

}  // namespace drom::espresso
