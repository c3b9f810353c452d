#pragma once
// A variable of a boolean function system: an input, output or local signal, named and
// numbered. Equation trees refer to variables by their Id only.
#include <array>
#include <memory>
#include <optional>
#include <string>

#include "fitters/kit/core/list.hpp"

namespace drom::fitkit {

inline constexpr int kVarSimple = 0;     // a plain name
inline constexpr int kVarRange = 1;      // name[first:last]
inline constexpr int kVarIndexList = 2;  // name[i,j,...]
inline constexpr std::size_t kVarNameMax = 258;

struct Var {
  int kind = kVarSimple;
  std::string name;  // at most kVarNameMax characters
  int word = 0;
  int id = 0;  // for a range: the first of its consecutive Ids
  int polarity = 1;  // -1: the fitter implements this output inverted
  // Kinds 1 and 2: the index texts as the expression parser read them, then their numbers
  // once the equation reader has checked them (first and last for a range). Kind 0: none.
  std::optional<List<std::string>> element_texts;
  std::optional<List<long>> elements;
  int has_range = 0;
  std::array<int, 4> range{};  // meaningful when has_range is 1
  int low = -1;
  int high = -1;
};
using VarPtr = std::unique_ptr<Var>;
using VarList = List<VarPtr>;

}  // namespace drom::fitkit
