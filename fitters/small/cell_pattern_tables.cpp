// The configuration patterns of a macrocell: the output path alone, and the output and
// feedback paths together. 's' marks a position the control settings decide later.
#include "fitters/small/cell_pattern_tables.hpp"

namespace drom::small {

using C = ConfigCode;

// Supplies the two lookup tables that Cell::ConfigPattern scans for the first row whose codes
// match. The output table is tried first, and a match in the combined table then replaces its
// result when the cell has both an output and a feedback code. Each table is built on the first
// call and returned by reference, so callers share one copy that lasts until the program ends.
// Rows that test the expander setting fix position 0 themselves; the others leave it open, and
// ConfigPattern then sets it by whether PT1 feeds the sum.
const std::vector<OutputPattern>& OutputPatterns() {
  // Each string needs exactly 16 characters, because ConfigPattern indexes positions up to 15.
  // Rows with '0' at 13 leave 5 to 10 open for the control settings. The others fix 5 to 8 as
  // 0101, so the '0' at 5 stays whatever pt_to_sum[kPt3] holds. Where needs_expander is false, the
  // expander column is not compared.
  static const std::vector<OutputPattern> table = {
      {C::kOr, C::kVss, false, C::kNone, "s11110101ss1s1s1"},
      {C::kOrNot, C::kVss, false, C::kNone, "s11100101ss1s1s1"},
      {C::kOrD, C::kVss, false, C::kNone, "s1111ssssss1s0s1"},
      {C::kOrDNot, C::kVss, false, C::kNone, "s1110ssssss1s0s1"},
      {C::kOrT, C::kVss, false, C::kNone, "s1100ssssss1s0s1"},
      {C::kOrTNot, C::kVss, false, C::kNone, "s1101ssssss1s0s1"},
      {C::kOrXPt2, C::kVss, false, C::kNone, "s01100101ss1s1s1"},
      {C::kOrXPt2D, C::kVss, false, C::kNone, "s0110ssssss1s0s1"},
      {C::kPt2, C::kOr, false, C::kNone, "s00110101ss1s1s1"},
      {C::kPt2Not, C::kOr, true, C::kVss, "100100101ss1s1s1"},
      {C::kPt2D, C::kOr, false, C::kNone, "s0011ssssss1s0s1"},
      {C::kPt2DNot, C::kOr, true, C::kVss, "10010ssssss1s0s1"},
      {C::kPt2T, C::kOr, false, C::kNone, "s0000ssssss1s0s1"},
      {C::kPt2TNot, C::kOr, false, C::kNone, "s0001ssssss1s0s1"},
      {C::kPt1XPt2, C::kOr, true, C::kVss, "000100101ss1s1s1"},
      {C::kPt1XPt2D, C::kOr, true, C::kVss, "00010ssssss1s0s1"},
      {C::kVssD, C::kOr, true, C::kVss, "11010ssssss1s0s1"},
      {C::kVddD, C::kOr, false, C::kNone, "s1011ssssss1s0s1"},
      {C::kPt2XQ, C::kOr, false, C::kNone, "s00000101ss1s1s1"},
      {C::kPt2XQNot, C::kOr, false, C::kNone, "s00010101ss1s1s1"},
      {C::kVss, C::kOr, true, C::kVss, "110100101ss1s1s1"},
      {C::kVdd, C::kOr, false, C::kNone, "s10110101ss1s1s1"},
      {C::kPt1Not, C::kOr, true, C::kVss, "010100101ss1s1s1"},
      {C::kPt1DNot, C::kOr, true, C::kVss, "01010ssssss1s0s1"},
      {C::kOrXQ, C::kVss, false, C::kNone, "s11000101ss1s1s1"},
      {C::kOrXQNot, C::kVss, false, C::kNone, "s11010101ss1s1s1"},
      {C::kQdelayed, C::kOr, false, C::kNone, "s10010101ss1s1s1"},
      {C::kQdelayedNot, C::kOr, false, C::kNone, "s10000101ss1s1s1"},
      {C::kQD, C::kOr, false, C::kNone, "s1001ssssss1s0s1"},
      {C::kVssT, C::kOr, false, C::kNone, "s1001ssssss1s0s1"},
      {C::kQDNot, C::kOr, false, C::kNone, "s1000ssssss1s0s1"},
      {C::kVddT, C::kOr, false, C::kNone, "s1000ssssss1s0s1"},
  };
  return table;
}

// A row with feedback_same set matches when the feedback code equals the output code, and its own
// feedback entry is ignored: kOrL on both paths with cascade kVss gives s1111ssssssss0s0. The
// other rows need kPt2D as feedback. They begin with the same five characters as the output
// table's row for that code, but leave 5 to 12 open and hold '1' at 13 and '0' at 15. A pair
// without a row keeps the output pattern.
const std::vector<CombinedPattern>& CombinedPatterns() {
  static const std::vector<CombinedPattern> table = {
      {C::kOr, false, C::kPt2D, C::kVss, false, C::kNone, "s1111ssssssss1s0"},
      {C::kOrNot, false, C::kPt2D, C::kVss, false, C::kNone, "s1110ssssssss1s0"},
      {C::kOrL, true, C::kNone, C::kVss, false, C::kNone, "s1111ssssssss0s0"},
      {C::kOrLNot, true, C::kNone, C::kVss, false, C::kNone, "s1110ssssssss0s0"},
      {C::kOrXPt2L, true, C::kNone, C::kVss, false, C::kNone, "s0110ssssssss0s0"},
      {C::kPt2L, true, C::kNone, C::kOr, false, C::kNone, "s0011ssssssss0s0"},
      {C::kPt2LNot, true, C::kNone, C::kOr, true, C::kVss, "10010ssssssss0s0"},
      {C::kPt1XPt2L, true, C::kNone, C::kOr, true, C::kVss, "00010ssssssss0s0"},
      {C::kVssL, true, C::kNone, C::kOr, true, C::kVss, "11010ssssssss0s0"},
      {C::kVddL, true, C::kNone, C::kOr, false, C::kNone, "s1011ssssssss0s0"},
      {C::kVss, false, C::kPt2D, C::kOr, true, C::kVss, "11010ssssssss1s0"},
      {C::kVdd, false, C::kPt2D, C::kOr, false, C::kNone, "s1011ssssssss1s0"},
      {C::kPt1LNot, true, C::kNone, C::kOr, true, C::kVss, "01010ssssssss0s0"},
      {C::kOrXQ, false, C::kPt2D, C::kVss, false, C::kNone, "s1100ssssssss1s0"},
      {C::kOrXQNot, false, C::kPt2D, C::kVss, false, C::kNone, "s1101ssssssss1s0"},
      {C::kQdelayed, false, C::kPt2D, C::kOr, false, C::kNone, "s1001ssssssss1s0"},
      {C::kQdelayedNot, false, C::kPt2D, C::kOr, false, C::kNone, "s1000ssssssss1s0"},
      {C::kOrXPt2, false, C::kPt2D, C::kVss, false, C::kNone, "s0110ssssssss1s0"},
      {C::kPt2XQ, false, C::kPt2D, C::kOr, false, C::kNone, "s0000ssssssss1s0"},
      {C::kPt2XQNot, false, C::kPt2D, C::kOr, false, C::kNone, "s0001ssssssss1s0"},
      {C::kPt2, false, C::kPt2D, C::kOr, false, C::kNone, "s0011ssssssss1s0"},
      {C::kPt2Not, false, C::kPt2D, C::kOr, true, C::kVss, "10010ssssssss1s0"},
      {C::kPt1XPt2, false, C::kPt2D, C::kOr, true, C::kVss, "00010ssssssss1s0"},
  };
  return table;
}

}  // namespace drom::small
