// The shared steps bound to a run of the Espresso-style minimizer, and its expand.
#include "fitters/minimizer/espresso/expand_steps.hpp"

#include "fitters/minimizer/espresso/cover_text.hpp"
#include "fitters/minimizer/espresso/mincov_cover.hpp"
#include "fitters/minimizer/espresso/orderings.hpp"
#include "fitters/minimizer/steps/espresso_steps.hpp"

namespace drom::espresso {

// Ties the shared expand steps to one run. bind_step_rules rebuilds run.min.rules from the current
// settings, and both expand entries call it before they hand run.min to the shared step, so a
// changed option takes effect at the next call. The lambdas and the trace pointer refer to the
// run, so the rules must not outlive it.
void bind_step_rules(EspressoRun& run) {
  cube::StepRules& rules = run.min.rules;
  // The assignment below replaces every rule, so the report pointer is saved first and put back
  // afterwards.
  cube::IrredundantReport* report = rules.report;
  rules = cube::espresso_step_rules();
  rules.report = report;
  // When the setting is off, a shuffle bound by an earlier call is gone with the old rules.
  if (run.settings.shuffle_cubes) rules.shuffle = [](cube::SetFamily& F) { sf_shuffle(F); };
  rules.minimum_cover = [&run](cube::SetFamily& table, int& bound) {
    return minimum_cover(run, table, bound);
  };
  rules.all_minimal_covers = [&run](const cube::SetFamily& table) { return exact_mincov_all(run, table); };
  rules.trace_bits = run.settings.debug_flags;
  rules.trace = &run.out;
  rules.cube_text = [&run](const cube::Word* c) { return cube_to_string(run.ctx.cube, c); };
}

cube::Family expand_cover(EspressoRun& run, cube::Family F, cube::SetFamily& R, bool nonsparse) {
  bind_step_rules(run);
  cube::expand_cover(run.min, F, R, false, nonsparse);
  return F;
}

cube::Family expand_to_all_primes(EspressoRun& run, cube::SetFamily& F, cube::SetFamily& R) {
  bind_step_rules(run);
  return cube::expand_to_all_primes(run.min, F, R);
}

}  // namespace drom::espresso
