// The sparse reduction: output parts removed where unnecessary, inputs raised again.
#include "fitters/minimizer/espresso/sparse_steps.hpp"

#include "fitters/minimizer/espresso/cover_text.hpp"
#include "fitters/minimizer/espresso/expand_steps.hpp"
#include "fitters/minimizer/espresso/statistics.hpp"
#include "fitters/minimizer/steps/espresso_steps.hpp"

namespace drom::espresso {

// Alternates the removal of output parts with the raising of inputs, and passes ownership of F
// through each step and back to the caller. bind_step_rules comes before the shared step.
cube::Family reduce_output_parts(EspressoRun& run, cube::Family F, cube::SetFamily& D) {
  bind_step_rules(run);
  cube::reduce_output_parts(run.min, F, D);
  return F;
}

cube::Family make_sparse(EspressoRun& run, cube::Family F, cube::SetFamily& D, cube::SetFamily& R) {
  cube::CoverCost best;
  cube::CoverCost cost;
  pla_cover_cost(run.ctx.cube, *F, best);
  do {
    long start = cpu_time_now();
    F = reduce_output_parts(run, std::move(F), D);
    statistics_record(run, start, kStatMvReduce, *F, cost);
    // Tests for equality, not improvement, so a changed total of either sign keeps the loop going.
    // If the first removal leaves the total as it was, expand_cover does not run at all.
    if (cost.total == best.total) break;
    best = cost;
    start = cpu_time_now();
    F = expand_cover(run, std::move(F), R, true);
    statistics_record(run, start, kStatRaiseIn, *F, cost);
    if (cost.total == best.total) break;
    best = cost;
  } while (run.settings.repeat_sparse);
  return F;
}

}  // namespace drom::espresso
