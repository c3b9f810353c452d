/*
 * Compares names byte by byte after lowercasing, and builds a generated name from its kind's
 * prefix and a number, so kind 2 with 7 gives "XXL_7".
 */
#include "fitters/kit/fct/names.hpp"

#include <cctype>

namespace drom::fitkit {

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // The casts matter because tolower is undefined for a negative char other than EOF.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

std::string GeneratedVarName(int kind, long n) {
  switch (kind) {
    case 0:
      return "XXI_" + std::to_string(n);
    case 1:
      return "XXO_" + std::to_string(n);
    case 2:
      return "XXL_" + std::to_string(n);
    default:
      return {};
  }
}

}  // namespace drom::fitkit
