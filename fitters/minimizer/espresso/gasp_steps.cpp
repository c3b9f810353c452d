// The last gasp and the super gasp.
#include "fitters/minimizer/espresso/gasp_steps.hpp"

#include "fitters/minimizer/cube/containment.hpp"
#include "fitters/minimizer/espresso/cover_text.hpp"
#include "fitters/minimizer/espresso/expand_steps.hpp"
#include "fitters/minimizer/espresso/irredundant_steps.hpp"
#include "fitters/minimizer/espresso/reduce_steps.hpp"
#include "fitters/minimizer/espresso/statistics.hpp"
#include "fitters/minimizer/steps/espresso_steps.hpp"

namespace drom::espresso {

// Both gasps reduce the cubes of F into a separate family G, grow new cubes from G against the
// OFF-set R, append these to F and let irredundant_cover choose among old and new. G must live
// until the growing is done. The clock is restarted between phases, so that each record times its
// own step.
cube::Family last_gasp(EspressoRun& run, cube::Family F, cube::SetFamily& D, cube::SetFamily& R,
                       cube::CoverCost& cost) {
  long start = cpu_time_now();
  cube::Family G = reduce_gasp(run, *F, D);
  statistics_record(run, start, kStatReduceGasp, *G, cost);
  start = cpu_time_now();
  bind_step_rules(run);
  cube::Family G1 = cube::expand_gasp(run.min, *G, D, R, *F);
  statistics_record(run, start, kStatExpandGasp, *G1, cost);
  cube::sf_release(run.ctx, std::move(G));
  start = cpu_time_now();
  // With nothing new, F skips the irredundant pass but is still recorded, so cost ends up
  // describing F and not the empty G1.
  if (G1->count > 0) {
    cube::sf_append(run.ctx, F, std::move(G1));
    F = irredundant_cover(run, std::move(F), D);
  } else {
    cube::sf_release(run.ctx, std::move(G1));
  }
  statistics_record(run, start, kStatIrredGasp, *F, cost);
  return F;
}

cube::Family super_gasp(EspressoRun& run, cube::Family F, cube::SetFamily& D, cube::SetFamily& R,
                        cube::CoverCost& cost) {
  long start = cpu_time_now();
  cube::Family G = reduce_gasp(run, *F, D);
  statistics_record(run, start, kStatReduceGasp, *G, cost);
  start = cpu_time_now();
  cube::Family G1 = expand_to_all_primes(run, *G, R);
  statistics_record(run, start, kStatExpandGasp, *G1, cost);
  cube::sf_release(run.ctx, std::move(G));
  cube::sf_append(run.ctx, F, std::move(G1));
  // Two reduced cubes can grow to the same prime, and F may already hold it.
  F = cube::sf_drop_duplicates(run.ctx, std::move(F));
  // The clock still runs from before the expansion, so the printed time includes it.
  if (run.settings.trace_mode) print_time_and_cost(run, *F, "NEWPRIMES", cpu_time_now() - start);
  start = cpu_time_now();
  F = irredundant_cover(run, std::move(F), D);
  // Counted under the ordinary irredundant category, where last_gasp uses kStatIrredGasp.
  statistics_record(run, start, kStatIrred, *F, cost);
  return F;
}

}  // namespace drom::espresso
