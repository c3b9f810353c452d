#pragma once
// The complement of a cover of text cubes by cofactoring on its most binate column:
// f' = x'.(f_x')' + x.(f_x)', until a cofactor is empty, holds the all-'-' cube or is one
// cube (De Morgan). A cube of both halves' complements keeps the column open, the others
// take its literal. Its work grows with the cubes it makes and the columns it splits on, so
// a large cover whose complement is small (a product of n two-literal sums written out as
// 2^n products, the equality a == b) is complemented in a few passes over the cover, where
// a complement that tidies its whole remainder after every step grows with its square.
//
// The cubes are texts of one character per column: '1' the true literal, '0' the
// complemented one, '-' a column the cube does not use. The result is not minimised.
// The zorn7100 fitter and the synthesis kit of the QZV71xx fitters both use it.
#include <optional>
#include <string>
#include <vector>

namespace drom::cube {

// Bounds on the work of one complement (0: none). A complement that would pass one is given
// up: `cubes` bounds the complement of every cofactor met on the way (the result included),
// `work` the cubes of all the cofactors built together.
struct CofactorComplementLimits {
  long cubes = 0;
  long work = 0;
};

// The complement of the texts by cofactoring, as texts of the same length (an empty list
// gives an empty list). None when a text has another length than the first or a character
// other than '0', '1' and '-', when the texts use more than 64 columns, or when a limit is
// passed.
std::optional<std::vector<std::string>> complement_texts_by_cofactors(const std::vector<std::string>& texts,
                                                                      CofactorComplementLimits limits = {});

}  // namespace drom::cube
