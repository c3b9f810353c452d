#pragma once
// The whole minimizations: the heuristic Espresso-II loop and the exact minimization.
//
// Both consume F and keep D and R (the DC-set and the OFF-set); the result is a cover of
// the same function on the care set. The settings of the run decide the steps taken:
// extract_essentials, unravel_outputs (cleared when an unravel made the result larger),
// fast_expand, simplify_onset, strong_gasp and skip_sparse.
#include "fitters/minimizer/cube/set_family.hpp"
#include "fitters/minimizer/espresso/espresso_run.hpp"

namespace drom::espresso {

// Heuristic minimization: expand and irredundant, essential primes set aside, then
// reduce-expand-irredundant and the last (or super) gasp while the cost falls, the
// essentials put back and the outputs made sparse. The result never has more cubes than F.
cube::Family espresso_minimize(EspressoRun& run, cube::Family F, cube::SetFamily& D, cube::SetFamily& R);

// Exact minimization: every prime from the OFF-set, then an irredundant cover whose
// covering step is exact when exact_cover_mode is set.
cube::Family exact_minimize(EspressoRun& run, cube::Family F, cube::SetFamily& D, cube::SetFamily& R);

}  // namespace drom::espresso
