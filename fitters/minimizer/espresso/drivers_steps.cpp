// The cover steps of the drivers, bound to the cube calculus of the run.
#include "fitters/minimizer/espresso/drivers_steps.hpp"

#include "fitters/minimizer/cube/containment.hpp"
#include "fitters/minimizer/espresso/cover_text.hpp"
#include "fitters/minimizer/espresso/expand_steps.hpp"
#include "fitters/minimizer/espresso/gasp_steps.hpp"
#include "fitters/minimizer/espresso/irredundant_steps.hpp"
#include "fitters/minimizer/espresso/reduce_steps.hpp"
#include "fitters/minimizer/espresso/sparse_steps.hpp"
#include "fitters/minimizer/espresso/statistics.hpp"
#include "fitters/minimizer/unate/simplify.hpp"

namespace drom::espresso::drive {

void cost_of(EspressoRun& run, const SetFamily& F, CoverCost& cost) { pla_cover_cost(run.ctx.cube, F, cost); }

std::string cost_text(EspressoRun& run, const SetFamily& F) { return cover_cost_text(run.ctx.cube, F); }

// The cost is written back through the reference. The heuristic loop in espresso_pass reads
// cost.cubes after the irredundant record to decide on another round, so these calls matter even
// when nothing is traced.
void record(EspressoRun& run, int category, const SetFamily& F, CoverCost& cost) {
  statistics_record(run, cpu_time_now(), category, F, cost);
}

void print_cost(EspressoRun& run, const SetFamily& F, std::string_view name) {
  // The namespace must be spelled out: a bare print_cost would find this very function as a
  // candidate again. The same holds for the timed print, the two gasps and make_sparse below.
  espresso::print_cost(run, F, name);
}

void print_time_and_cost(EspressoRun& run, const SetFamily& F, std::string_view name) {
  espresso::print_time_and_cost(run, F, name, 0);
}

std::string cube_text(EspressoRun& run, const Word* c) { return cube_to_string(run.ctx.cube, c); }

// Expansion is bounded by the OFF-set, so this step takes R, while irredundant and reduce work
// against the DC-set D.
Family expand(EspressoRun& run, Family F, SetFamily& R) { return expand_cover(run, std::move(F), R, false); }

Family irredundant(EspressoRun& run, Family F, SetFamily& D) {
  return irredundant_cover(run, std::move(F), D);
}

Family reduce(EspressoRun& run, Family F, SetFamily& D) { return reduce_cover(run, std::move(F), D); }

Family last_gasp(EspressoRun& run, Family F, SetFamily& D, SetFamily& R, CoverCost& cost) {
  return espresso::last_gasp(run, std::move(F), D, R, cost);
}

Family super_gasp(EspressoRun& run, Family F, SetFamily& D, SetFamily& R, CoverCost& cost) {
  return espresso::super_gasp(run, std::move(F), D, R, cost);
}

Family make_sparse(EspressoRun& run, Family F, SetFamily& D, SetFamily& R) {
  return espresso::make_sparse(run, std::move(F), D, R);
}

Family simplify(EspressoRun& run, Family F) {
  Family simple = cube::simplify_cover(run.ctx, run.min.unate, cube::cube_list_from_cover(run.ctx, *F));
  // F is released only after simplify_cover has returned, because the cube list handed to it was
  // built from F's cubes.
  cube::sf_release(run.ctx, std::move(F));
  return simple;
}

// D is passed as the owning handle because the essentials are joined to it. espresso_pass hands in
// its own duplicate, so its caller's DC-set stays as it was.
Family essential_primes(EspressoRun& run, Family& F, Family& D) { return find_essential_primes(run, *F, D); }

}  // namespace drom::espresso::drive
