// Subcommand pairall: every maximal pairing of the inputs minimized, the best kept.
#include "fitters/minimizer/cube/cube_context.hpp"
#include "fitters/minimizer/espresso/drivers.hpp"
#include "fitters/minimizer/espresso/drivers_steps.hpp"
#include "fitters/minimizer/espresso/output_phase.hpp"
#include "fitters/minimizer/espresso/pairing.hpp"

namespace drom::espresso {

void pair_find_best(EspressoRun& run, PlaRecord& pla, int strategy) {
  cube::CubeContext& ctx = run.ctx;
  const int n = ctx.cube.num_binary_vars;
  int best_count = pla.F->count + 1;
  std::unique_ptr<PairRecord> best_pair;
  cube::PartSetBuffer best_phase;
  cube::Family best_F, best_D, best_R;
  const int num_vars = ctx.cube.num_vars, num_binary = ctx.cube.num_binary_vars;
  const std::vector<int> sizes = ctx.cube.part_size;

  auto evaluate = [&](PairRecord& pair) {
    cube::Family F = cube::sf_duplicate(ctx, *pla.F), D = cube::sf_duplicate(ctx, *pla.D),
                 R = cube::sf_duplicate(ctx, *pla.R);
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
    if (pla.F->count < best_count) {
      best_count = pla.F->count;
      best_pair = pair_record_copy(pair, n);
      best_phase = pla.phase;
      for (cube::Family* f : {&best_F, &best_D, &best_R})
        if (*f) cube::sf_release(ctx, std::move(*f));
      best_F = cube::sf_duplicate(ctx, *pla.F);
      best_D = cube::sf_duplicate(ctx, *pla.D);
      best_R = cube::sf_duplicate(ctx, *pla.R);
    }
    cube::cube_structure_free(ctx);
    cube::cube_structure_init(ctx, num_vars, num_binary, sizes);
    cube::sf_release(ctx, std::move(pla.F));
    cube::sf_release(ctx, std::move(pla.D));
    cube::sf_release(ctx, std::move(pla.R));
    pla.F = std::move(F);
    pla.D = std::move(D);
    pla.R = std::move(R);
    pla.pair.reset();
    pla.phase.clear();
  };
  auto pair = pair_record_new(n);
  std::vector<int> all(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) all[static_cast<std::size_t>(i)] = i;
  pair_enumerate(*pair, all, evaluate);

  // No pairing did better than the cover as read: the PLA stays unpaired.
  if (!best_pair) return;
  pla.pair = std::move(best_pair);
  pla.phase = best_phase;
  pair_variables(run, pla, true);
  run.out << "# ";
  print_pair_list(run, *pla.pair);
  cube::sf_release(ctx, std::move(pla.F));
  cube::sf_release(ctx, std::move(pla.D));
  cube::sf_release(ctx, std::move(pla.R));
  pla.F = std::move(best_F);
  pla.D = std::move(best_D);
  pla.R = std::move(best_R);
}

}  // namespace drom::espresso
