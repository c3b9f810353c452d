#pragma once
// The sparse reduction of the Espresso-style minimizer: the parts of the sparse variables
// (the outputs) that the other cubes make unnecessary are removed, and the binary inputs
// raised again, while the cost keeps changing.
#include "fitters/minimizer/cube/set_family.hpp"
#include "fitters/minimizer/espresso/espresso_run.hpp"

namespace drom::espresso {

// reduce_output_parts (recorded as MV_REDUCE) and expand_cover with nonsparse (RAISE_IN),
// alternating until the total cost stops changing; each at most once without
// repeat_sparse. Returns the new F.
cube::Family make_sparse(EspressoRun& run, cube::Family F, cube::SetFamily& D, cube::SetFamily& R);

// Removes every part of a sparse variable that the other cubes and D make unnecessary;
// cubes left with no part in a sparse variable leave F. Returns the new F.
cube::Family reduce_output_parts(EspressoRun& run, cube::Family F, cube::SetFamily& D);

}  // namespace drom::espresso
