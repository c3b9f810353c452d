/*
 * Looks up macros and the arguments of running calls, and classifies argument text. Arguments pair
 * with parameters by position, and each call frame reaches its macro through an index into the
 * macro list.
 */
#include "simulator/core/si_macros.hpp"

#include <algorithm>
#include <cctype>

namespace drom::sim {

int MacroTable::find(std::string_view name) const {
  for (std::size_t i = 0; i < macros_.size(); ++i)
    if (macros_[i].name == name) return static_cast<int>(i);
  return -1;
}

const MacroArgument* MacroTable::find_outer_argument(std::string_view name, std::size_t depth) const {
  // With depth 2 this looks at call 1, then call 0; a depth beyond the stack is cut to its size.
  for (std::size_t level = std::min(depth, calls_.size()); level-- > 0;) {
    const MacroCall& call = calls_[level];
    const SiMacro& macro = at(call.macro);
    for (std::size_t i = 0; i < macro.parameters.size() && i < call.arguments.size(); ++i)
      if (macro.parameters[i] == name) return &call.arguments[i];
  }
  return nullptr;
}

const MacroArgument* MacroTable::find_macro_argument(std::string_view name) const {
  if (calls_.empty()) return nullptr;
  const MacroCall& call = calls_.back();
  const SiMacro& macro = at(call.macro);
  // Stopping at the shorter list leaves a parameter without an argument unfound.
  for (std::size_t i = 0; i < macro.parameters.size() && i < call.arguments.size(); ++i)
    if (macro.parameters[i] == name) return &call.arguments[i];
  return nullptr;
}

bool all_digits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (std::isdigit(static_cast<unsigned char>(c)) == 0) return false;
  return true;
}

bool is_name_text(std::string_view text) {
  // "A1" passes, while "12" and an empty text fail for lack of a letter.
  bool letter = false;
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (std::isalpha(u) != 0 || c == '_')
      letter = true;
    else if (std::isdigit(u) == 0)
      return false;
  }
  return letter;
}

}  // namespace drom::sim
