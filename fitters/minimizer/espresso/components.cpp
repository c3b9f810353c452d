// The split of a cube list into independent components, with its trace line.
#include "fitters/minimizer/espresso/components.hpp"

#include <cstdio>

namespace drom::espresso {

int cube_list_split_components(cube::CubeContext& ctx, const cube::CubeList& T, cube::CubeList& A,
                               cube::CubeList& B, bool trace, std::ostream* trace_out) {
  const int n = T.length();
  // The shared routine seeds the component with the first cube under this policy.
  cube::UnatePolicy first_cube;
  first_cube.component_seed = cube::ComponentSeed::FirstCube;
  cube::CubeList a;
  cube::CubeList b;
  const bool split = cube::cube_list_split_components(ctx, first_cube, T, a, b);
  const int rest = split ? b.length() : 0;
  if (trace && trace_out != nullptr) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "COMPONENT_REDUCTION: split into %d %d\n", n - rest, rest);
    *trace_out << buffer;
  }
  if (!split) return 0;
  A = std::move(a);
  B = std::move(b);
  return rest;
}

}  // namespace drom::espresso
