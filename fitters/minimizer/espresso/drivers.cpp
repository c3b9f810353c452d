// The heuristic and the exact minimization drivers.
#include "fitters/minimizer/espresso/drivers.hpp"

#include <cstdio>

#include "fitters/minimizer/cube/containment.hpp"
#include "fitters/minimizer/espresso/drivers_steps.hpp"
#include "fitters/minimizer/espresso/isolated_minterms.hpp"
#include "fitters/minimizer/espresso/orderings.hpp"
#include "fitters/minimizer/espresso/unravel_cover.hpp"
#include "fitters/minimizer/unate/sharp.hpp"

namespace drom::espresso {
namespace {

using cube::CoverCost;
using cube::Family;
using cube::SetFamily;

// Below this many output literals an ON-set with shared terms is unravelled over its
// outputs before the first expand (each cube then serves one output).
constexpr int kUnravelOutputLimit = 5000;

// Whether the outputs of F are worth unravelling: an output variable of several parts, a
// cube without all of them, and not too many output literals.
bool should_unravel(EspressoRun& run, const SetFamily& F) {
  const cube::CubeStructure& cs = run.ctx.cube;
  if (!run.settings.unravel_outputs || cs.output_var < 0) return false;
  const int parts = cs.part_size[static_cast<std::size_t>(cs.output_var)];
  if (parts <= 1) return false;
  CoverCost cost;
  drive::cost_of(run, F, cost);
  return cost.out != cost.cubes * parts && cost.out < kUnravelOutputLimit;
}

bool is_lower(const CoverCost& now, const CoverCost& best) {
  return now.cubes < best.cubes || (now.cubes == best.cubes && now.total < best.total);
}

// One pass of the heuristic loop; F is consumed.
Family espresso_pass(EspressoRun& run, Family F, SetFamily& D1, SetFamily& R) {
  cube::CubeContext& ctx = run.ctx;
  const EspressoSettings& s = run.settings;
  Family D = cube::sf_duplicate(ctx, D1);
  CoverCost cost;
  if (s.simplify_onset) {
    F = drive::simplify(run, std::move(F));
    if (s.trace_mode) drive::print_time_and_cost(run, *F, "SIMPLIFY   ");
  }
  if (should_unravel(run, *F)) {
    F = cube::sf_drop_contained(ctx, unravel_from_var(ctx, std::move(F), ctx.cube.num_vars - 1));
    if (s.trace_mode) drive::print_time_and_cost(run, *F, "SETUP      ");
  }
  F = drive::expand(run, std::move(F), R);
  drive::record(run, kStatExpand, *F, cost);
  F = drive::irredundant(run, std::move(F), *D);
  drive::record(run, kStatIrred, *F, cost);

  if (!s.fast_expand) {
    Family E;
    if (s.extract_essentials) {
      E = drive::essential_primes(run, F, D);
      drive::record(run, kStatEssen, *E, cost);
    } else {
      E = cube::sf_create(ctx, 10, ctx.cube.size);
    }
    drive::cost_of(run, *F, cost);
    CoverCost best;
    for (;;) {
      do {
        best = cost;
        F = drive::reduce(run, std::move(F), *D);
        drive::record(run, kStatReduce, *F, cost);
        F = drive::expand(run, std::move(F), R);
        drive::record(run, kStatExpand, *F, cost);
        F = drive::irredundant(run, std::move(F), *D);
        drive::record(run, kStatIrred, *F, cost);
      } while (cost.cubes < best.cubes);
      best = cost;
      if (s.strong_gasp) {
        F = drive::super_gasp(run, std::move(F), *D, R, cost);
        if (!(cost.cubes < best.cubes)) break;
      } else {
        F = drive::last_gasp(run, std::move(F), *D, R, cost);
      }
      if (!is_lower(cost, best)) break;
    }
    cube::sf_append(ctx, F, std::move(E));
    if (s.trace_mode) drive::print_cost(run, *F, "ADJUST     ");
  }
  cube::sf_release(ctx, std::move(D));
  if (!run.skip_sparse) F = drive::make_sparse(run, std::move(F), D1, R);
  return F;
}

}  // namespace

Family espresso_minimize(EspressoRun& run, Family F, SetFamily& D, SetFamily& R) {
  cube::CubeContext& ctx = run.ctx;
  // Nothing to merge: every cube is prime and essential, and the loop would only put them
  // in the order its first expand takes them.
  const EspressoSettings& s = run.settings;
  if (F->count >= kIsolatedMintermMinCubes && !s.trace_mode && !s.summary_mode && s.debug_flags == 0 &&
      is_isolated_minterm_cover(ctx.cube, *F, D)) {
    F = sf_sort_by_column_weight(ctx, std::move(F), cube::compare_size_ascending);
    for (int i = 0; i < F->count; ++i) cube::set_put_flag(F->set_at(i), cube::kPrimeFlag);
    return F;
  }
  for (;;) {
    Family saved = cube::sf_duplicate(ctx, *F);
    const bool unravel_was_on = run.settings.unravel_outputs;
    F = espresso_pass(run, std::move(F), D, R);
    // An unravel that left more cubes than the input is undone: the pass runs again on
    // the input without it. Without the unravel no step adds cubes, so a second retry
    // cannot happen; the check on unravel_was_on only guards that.
    if (saved->count < F->count && unravel_was_on) {
      cube::sf_release(ctx, std::move(F));
      F = std::move(saved);
      run.settings.unravel_outputs = false;
      continue;
    }
    cube::sf_release(ctx, std::move(saved));
    return F;
  }
}

Family exact_minimize(EspressoRun& run, Family F, SetFamily& D, SetFamily& R) {
  cube::CubeContext& ctx = run.ctx;
  EspressoSettings& s = run.settings;
  const bool saved_prime_files = s.write_prime_files;
  const bool saved_exact = s.exact_cover_mode;
  const unsigned saved_debug = s.debug_flags;
  Family P = cube::sf_duplicate(ctx, R);
  cube::sf_release(ctx, std::move(F));
  if (s.write_prime_files) {
    s.mincov_trace_depth = 4;
    s.debug_flags |= debug::kSharp | debug::kMincov | debug::kIrred;
  }

  P = cube::sf_drop_contained(ctx, unravel_from_var(ctx, std::move(P), ctx.cube.num_vars - 1));
  P = sf_sort_lexical(ctx, std::move(P));
  if (s.trace_mode) drive::print_time_and_cost(run, *P, "SORT       ");
  CoverCost cost;
  Family primes = cube::cube_sharp_cover(ctx, run.min.unate, ctx.cube.full_set.data(), *P);
  drive::record(run, kStatPrimes, *primes, cost);
  cube::sf_release(ctx, std::move(P));

  F = drive::irredundant(run, std::move(primes), D);
  drive::record(run, kStatIrred, *F, cost);
  if (s.write_prime_files) {
    if (s.exact_cover_mode) {
      char line[96];
      std::snprintf(line, sizeof line, "# visited %ld nodes, deepest descent was %d levels\n",
                    run.mincov_nodes, run.mincov_deepest_level);
      run.out << line;
    }
    PhaseStatRow& mincov = run.stats.rows[kStatMincov];
    mincov.calls = 1;
    run.stats.rows[kStatIrred].time_ms -= mincov.time_ms;
  }

  s.debug_flags &= ~(debug::kSharp | debug::kMincov | debug::kIrred | debug::kExpand);
  s.exact_cover_mode = false;
  if (!run.skip_sparse) F = drive::make_sparse(run, std::move(F), D, R);

  s.write_prime_files = saved_prime_files;
  s.exact_cover_mode = saved_exact;
  s.debug_flags = saved_debug;
  return F;
}

}  // namespace drom::espresso
