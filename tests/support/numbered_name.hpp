#pragma once
// Test support: a name made of a stem and a number ("t3", "o14").
//
// Built by appending to the stem. The shorter "t" + std::to_string(i) puts a literal in front
// of a temporary string, which g++ 12 at -O3 answers with a false -Wrestrict warning from
// inside std::string.
#include <string>
#include <string_view>

namespace drom::test_support {

inline std::string numbered(std::string_view stem, long long number) {
  std::string name(stem);
  name += std::to_string(number);
  return name;
}

}  // namespace drom::test_support
