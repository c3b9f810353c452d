#pragma once
// Sets and set families as text: the member list, the hexadecimal word dump and its reader
// (the form the mincov subcommand reads from standard input and the covering-table side file
// is written in).
//
// The hexadecimal form: a line "count sf_size", then every set as its words 0..k in "%x "
// (the header word first, k = its low 10 bits), a "\n\t" after every eighth word that is not
// the last, and "\n" at the end of each set.
#include <istream>
#include <ostream>
#include <string>
#include <string_view>

#include "fitters/minimizer/cube/part_set.hpp"
#include "fitters/minimizer/cube/set_family.hpp"
#include "fitters/minimizer/espresso/espresso_run.hpp"

namespace drom::espresso {

// Largest number of words (headers included) a family read by sf_read_hex may occupy: 64 Mi
// words (256 MiB). A header asking for more is refused.
inline constexpr long long kHexReadMaxWords = 64LL * 1024 * 1024;

// "[0,3,17]" (cube::set_to_text): members in decimal; after the member whose text passes
// 105 characters "..." and the scan stops ("...]").
std::string set_to_text(const cube::Word* s);
// set_write_hex of one set on out.
void set_write_hex(std::ostream& out, const cube::Word* s);
// "%d %d\n" (count, sf_size), every set by set_write_hex; out is flushed.
void sf_write_hex(std::ostream& out, const cube::SetFamily& a);
// "A[%d] = %s\n" per set on run.out.
void sf_debug_print(EspressoRun& run, const cube::SetFamily& a);

// Reads a family in the hexadecimal form. Every count is checked against the input before it
// is used, nothing is read past the input, and a bad input is a fatal error (run.fatal) with
// one of these texts:
//   "sf_read_hex: cannot read the family size"   first line not two decimal numbers
//   "sf_read_hex: bad family size %d %d"          a negative count, or sf_size outside 0..32736
//   "sf_read_hex: family of %d sets of %d parts is too large"  more than kHexReadMaxWords words,
//                                                  or more sets than the input can still hold
//   "sf_read_hex: set %d: cannot read word %d"     input ends or a word is not hexadecimal
//   "sf_read_hex: set %d: %d data words, the family has %d"  header word count too large
//   "sf_read_hex: set %d: member %d is past the set size %d"  a bit at or above sf_size
// Set i gets the flags and size field of its header as read, data words 1..k, words past k
// 0, and the family's word count in its header. Text after the last set is not read.
cube::Family sf_read_hex(EspressoRun& run, std::istream& in);
cube::Family sf_read_hex_text(EspressoRun& run, std::string_view text);

}  // namespace drom::espresso
