#pragma once
// The budget on the complements the reader builds for a PLA, and the minimization that goes
// on without an OFF-set.
//
// The complement of a cover can be exponentially larger than the cover: 65 cubes of two
// positive literals on disjoint inputs have a complement of 2^65 cubes. The reader therefore
// builds its complements under a budget (a limit on the size of every family the complement
// makes, CubePolicy::family_limit); past it the complement stops with no family left behind.
// Without an OFF-set only one case is still minimized: a single-output PLA with an empty
// DC-set whose ON-set is unate in every input. The minimum cover of a unate function is
// unique and is the set of its prime implicants, which are the cubes of the ON-set that no
// other cube contains. Every other case ends with a fatal message.
#include <string>

#include "fitters/minimizer/cube/set_family.hpp"
#include "fitters/minimizer/espresso/espresso_run.hpp"
#include "fitters/minimizer/espresso/pla_record.hpp"
#include "fitters/minimizer/unate/cube_list.hpp"

namespace drom::espresso {

// The default budget, in cubes: 2^18. Measured on the benchmark PLAs (lgsynth91, berkeley,
// hard), the largest family any of their complements needs lies between 8,192 and 16,384
// cubes (hard/test2), so the budget leaves a margin of 16. A complement past it is refused
// after about 0.3 s and 30 MB (Release) instead of growing until memory runs out.
inline constexpr long kOffsetBudgetCubes = 1L << 18;

// The run's budget: EspressoRun::offset_budget_cubes, or kOffsetBudgetCubes when it is 0.
long offset_budget(const EspressoRun& run);

// "<what> too large: the complement of the <of> has more than N cubes"
std::string offset_budget_text(const EspressoRun& run, const std::string& what = "OFF-set",
                               const std::string& of = "ON-set");

// The complement of the list (consumed) under the run's budget; null when a family of the
// complement would exceed it. The cube calculus' limit is restored on every way out.
cube::Family complement_within_budget(EspressoRun& run, cube::CubeList list);

// The same, ending the run with the fatal offset_budget_text(what, of) when over budget.
cube::Family complement_or_fatal(EspressoRun& run, cube::CubeList list, const std::string& what = "OFF-set",
                                 const std::string& of = "ON-set");

// Fatal (the OFF-set text) when the record's OFF-set was not built within the budget: for the
// subcommands that need R.
void require_offset(const EspressoRun& run, const PlaRecord& pla);

// True when the cover is unate in every binary input (no input appears in both polarities)
// and every cube has some part of every variable.
bool cover_is_unate(const cube::CubeStructure& cs, const cube::SetFamily& F);

// The minimization of a record whose OFF-set was over budget (ESPRESSO, exact, qm): the
// cubes of F not contained in another, each flagged prime. F is taken from the record. A
// record that is not single-output, has DC cubes or multiple-valued inputs, or whose F is not
// unate, and an output type that writes R, end the run with the fatal OFF-set text.
cube::Family unate_minimum_cover(EspressoRun& run, PlaRecord& pla, int output_type);

}  // namespace drom::espresso
