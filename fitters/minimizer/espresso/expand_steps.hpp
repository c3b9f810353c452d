#pragma once
// Expand as the Espresso-style minimizer runs it: the shared expand step with the
// Espresso-II rules, the run's settings (shuffle_cubes, debug bits) and its covering
// routines bound in.
#include "fitters/minimizer/cube/set_family.hpp"
#include "fitters/minimizer/espresso/espresso_run.hpp"

namespace drom::espresso {

// Binds the Espresso rules, the run's settings, traces and covering routines to run.min.
// Every step of this directory calls it first; callers of the shared steps call it once
// after changing the settings.
void bind_step_rules(EspressoRun& run);

// Every cube of F that is neither prime nor covered grown to a prime against the OFF-set R;
// the cubes that an expansion covers leave F. With nonsparse the variables treated as sparse
// (is_mv) are not raised. A cube meeting R: fatal "ON-set and OFF-set are not orthogonal".
cube::Family expand_cover(EspressoRun& run, cube::Family F, cube::SetFamily& R, bool nonsparse);

// Prime cubes of F copied, every other cube replaced by all primes containing it; F is kept.
cube::Family expand_to_all_primes(EspressoRun& run, cube::SetFamily& F, cube::SetFamily& R);

}  // namespace drom::espresso
