#pragma once
// Reduce as the Espresso-style minimizer runs it: every cube shrunk to the smallest cube
// that, with the other cubes and D, still covers the function.
#include "fitters/minimizer/cube/set_family.hpp"
#include "fitters/minimizer/espresso/espresso_run.hpp"

namespace drom::espresso {

// Reduces every cube of F in order (sf_shuffle under shuffle_cubes; otherwise alternately
// by distance to the largest cube and by descending column weight, starting with the
// former); cubes that do not shrink get kPrimeFlag, cubes reduced to nothing leave F.
cube::Family reduce_cover(EspressoRun& run, cube::Family F, cube::SetFamily& D);

// A new family: every cube of F reduced against the unreduced F and D (an unreduced cube
// is kept as it is, with its kPrimeFlag). An empty reduction: fatal "empty reduction in
// reduce_gasp, shouldn't happen".
cube::Family reduce_gasp(EspressoRun& run, cube::SetFamily& F, cube::SetFamily& D);

}  // namespace drom::espresso
