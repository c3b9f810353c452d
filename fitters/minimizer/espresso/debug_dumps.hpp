#pragma once
// Debug dumps of cube lists and covers (printed under the debug bits) on run.out.
#include <string_view>

#include "fitters/minimizer/cube/set_family.hpp"
#include "fitters/minimizer/espresso/espresso_run.hpp"
#include "fitters/minimizer/unate/cube_list.hpp"

namespace drom::espresso {

// "%s[%d]: ord(T)=%d\n"; with verbose_debug an empty line first at level 0, then
// "cofactor=%s\n" and every cube united with the cofactor as "%4d. %s\n".
void debug_print_cube_list(EspressoRun& run, const cube::CubeList& list, std::string_view name, int level);
// The same for a family (no cofactor).
void debug_print_cube_list_short(EspressoRun& run, const cube::SetFamily& a, std::string_view name,
                                 int level);
// One "%s\n" per cube.
void debug_print_cover(EspressoRun& run, const cube::SetFamily& a);
// The header line; with verbose_debug also the family dump.
void debug_print_cube_list_header(EspressoRun& run, const cube::SetFamily& a, std::string_view name,
                                  int level);

}  // namespace drom::espresso
