#pragma once
// Name comparison and generated names of the function system. Every name of the kit (signals,
// variables) is compared ignoring letter case; an empty text stands for "no name".
#include <string>
#include <string_view>

namespace drom::fitkit {

// True when a and b are equal ignoring ASCII letter case.
bool SameName(std::string_view a, std::string_view b);

// "XXI_" (kind 0, input), "XXO_" (kind 1, output) or "XXL_" (kind 2, local) followed by n in
// decimal; any other kind gives an empty text.
std::string GeneratedVarName(int kind, long n);

}  // namespace drom::fitkit
