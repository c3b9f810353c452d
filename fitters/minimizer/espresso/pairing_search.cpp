// Subcommand pairall: every maximal pairing of the inputs minimized, the best kept.
#include "fitters/minimizer/cube/cube_context.hpp"
#include "fitters/minimizer/espresso/drivers.hpp"
#include "fitters/minimizer/espresso/drivers_steps.hpp"
#include "fitters/minimizer/espresso/output_phase.hpp"
#include "fitters/minimizer/espresso/pairing.hpp"

namespace drom::espresso {

// Each trial runs on the PLA itself and is undone afterwards, so what survives is the copy in
// best. At the end the winning pairing is applied once more to the covers as read, to rebuild its
// space and labels.
void pair_find_best(EspressoRun& run, PlaRecord& pla, int strategy) {
  cube::CubeContext& ctx = run.ctx;
  const int n = ctx.cube.num_binary_vars;
  // One more than the cover as read, so a pairing that only equals it is still taken: with 20
  // cubes read, a result of 20 is below 21.
  int best_count = pla.F->count + 1;
  // The pairing, phase and covers of the smallest result so far.
  PlaRecord best;

  auto evaluate = [&](PairRecord& pair) {
    SavedSpace saved = save_space(run, pla);
    pla.pair = pair_record_copy(pair, n);
    pair_variables(run, pla, false);
    if (run.settings.summary_mode) print_pair_list(run, pair);
    if (strategy == 0) {
      pla.F = espresso_minimize(run, std::move(pla.F), *pla.D, *pla.R);
      if (run.settings.summary_mode) drive::print_time_and_cost(run, *pla.F, "ESPRESSO  ");
    } else if (strategy == 1) {
      run.settings.exact_cover_mode = true;
      pla.F = exact_minimize(run, std::move(pla.F), *pla.D, *pla.R);
      if (run.settings.summary_mode) drive::print_time_and_cost(run, *pla.F, "EXACT     ");
    } else if (strategy == 2) {
      optimize_output_phase(run, pla, 0);
      if (run.settings.summary_mode) {
        drive::print_time_and_cost(run, *pla.F, "OPO       ");
        run.out << "# phase is " << drive::cube_text(run, pla.phase.data()) << "\n";
      }
    }
    // The first of equally small results stays. The covers are copied, because restore_space
    // releases those of the trial.
    if (pla.F->count < best_count) {
      best_count = pla.F->count;
      best.pair = pair_record_copy(pair, n);
      best.phase = pla.phase;
      best.release_covers(ctx);
      best.F = cube::sf_duplicate(ctx, *pla.F);
      best.D = cube::sf_duplicate(ctx, *pla.D);
      best.R = cube::sf_duplicate(ctx, *pla.R);
    }
    restore_space(run, pla, saved);
    // The next trial must start without the pairing and phase of this one.
    pla.pair.reset();
    pla.phase.clear();
  };
  auto pair = pair_record_new(n);
  std::vector<int> all(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) all[static_cast<std::size_t>(i)] = i;
  pair_enumerate(*pair, all, evaluate);

  // No pairing did better than the cover as read: the PLA stays unpaired.
  if (!best.pair) return;
  pla.pair = std::move(best.pair);
  pla.phase = best.phase;
  // The stored covers are laid out for the paired space, so that space is built first. The covers
  // rewritten by this call are then replaced by the minimized ones.
  pair_variables(run, pla, true);
  run.out << "# ";
  print_pair_list(run, *pla.pair);
  pla.replace_covers(ctx, std::move(best.F), std::move(best.D), std::move(best.R));
}

}  // namespace drom::espresso
