// The complement of a cover by cofactoring, on the text cubes of the fitter's lists: the
// minimizer library's cofactoring complement (fitters/minimizer/unate/cofactor_complement),
// which the QZV71xx fitters' synthesis kit shares. It splits on the most binate column until
// a cofactor is empty, holds the all-'-' cube or is one cube (De Morgan); its work grows with
// the cubes it makes, where Sharp's tidying of the remainder after every subtracted cube
// grows with the square of the cover: a parity of k inputs, whose complement is the other
// 2^(k-1) minterms, takes k levels of halving.
#include <optional>
#include <string>
#include <vector>

#include "fitters/minimizer/unate/cofactor_complement.hpp"
#include "fitters/small/cube_term.hpp"

namespace drom::small {

std::optional<CubeList> ComplementByCofactors(const CubeList& list) {
  std::vector<std::string> texts;
  texts.reserve(list.size());
  for (const CubeTerm& c : list) texts.push_back(c.text);
  std::optional<std::vector<std::string>> complement = cube::complement_texts_by_cofactors(texts);
  if (!complement) return std::nullopt;
  CubeList result;
  for (std::string& text : *complement) result.push_back(NewCubeTerm(std::move(text)));
  return result;
}

}  // namespace drom::small
