#pragma once
// The orders in which the minimization steps take a cover, and the fixed shuffle that
// replaces them under the option random. Each sort writes its key into the 16-bit size key
// of every cube, sorts a list of pointers to the cubes and rebuilds the family from it.
#include "fitters/minimizer/cube/containment.hpp"
#include "fitters/minimizer/cube/cube_context.hpp"

namespace drom::espresso {

// The lexical order (compare_lexical) and the column-weight order (key := the sum, over the
// cube's parts, of the number of cubes holding the part, kept to 16 bits; sorted by
// compare_size_descending or compare_size_ascending) are those of the shared cube calculus.
using cube::sf_sort_by_column_weight;
using cube::sf_sort_lexical;
// The reduce order: key := (num_vars - distance to the largest cube) * 128 + min(parts,
// 127), the largest cube being the first with the most parts; sorted by descending key.
// An empty T is returned unchanged.
cube::Family sf_sort_for_reduce(cube::CubeContext& ctx, cube::Family T);
// In place: for i from count - 1 down to 1, cubes i and (23 * i + 997) mod i change places.
// The order is the same at every run.
void sf_shuffle(cube::SetFamily& T);

}  // namespace drom::espresso
