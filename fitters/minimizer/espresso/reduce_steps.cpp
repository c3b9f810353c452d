// Reduce as the Espresso-style minimizer runs it.
#include "fitters/minimizer/espresso/reduce_steps.hpp"

#include "fitters/minimizer/espresso/expand_steps.hpp"
#include "fitters/minimizer/steps/espresso_steps.hpp"

namespace drom::espresso {

// Calls bind_step_rules on the run before passing run.min to the shared cube:: step. reduce_cover
// changes the F it was given and returns it; reduce_gasp returns a separate family.
cube::Family reduce_cover(EspressoRun& run, cube::Family F, cube::SetFamily& D) {
  bind_step_rules(run);
  cube::reduce_cover(run.min, F, D);
  return F;
}

cube::Family reduce_gasp(EspressoRun& run, cube::SetFamily& F, cube::SetFamily& D) {
  bind_step_rules(run);
  return cube::reduce_gasp(run.min, F, D);
}

}  // namespace drom::espresso
