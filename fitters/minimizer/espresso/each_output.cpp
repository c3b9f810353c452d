// Per-output minimization.
#include "fitters/minimizer/espresso/each_output.hpp"

#include <string>

#include "fitters/minimizer/espresso/drivers.hpp"
#include "fitters/minimizer/espresso/drivers_steps.hpp"

namespace drom::espresso {
namespace {

using cube::Family;
using cube::SetFamily;
using cube::Word;

// Parts are numbered through the whole cube space, so an output index has to be added to this
// base: with a first part of 8, output 2 is part 10. The space must have an output variable, as
// output_var is used as an index unchecked.
int output_first_part(const EspressoRun& run) {
  const cube::CubeStructure& cs = run.ctx.cube;
  return cs.first_part[static_cast<std::size_t>(cs.output_var)];
}

// The format must hold exactly one %d, which takes the output index: "EXACT-POS(%d)" with output 3
// gives "EXACT-POS(3)".
void trace_step(EspressoRun& run, const SetFamily& F, const char* format, int output) {
  if (!run.settings.summary_mode) return;
  char name[48];
  std::snprintf(name, sizeof name, format, output);
  drive::print_time_and_cost(run, F, name);
}

Family minimize_one(EspressoRun& run, Family F, SetFamily& D, SetFamily& R, bool exact) {
  return exact ? exact_minimize(run, std::move(F), D, R) : espresso_minimize(run, std::move(F), D, R);
}

}  // namespace

// With three outputs, a cube whose output parts are 101 is taken for the first output and becomes
// 111, but is left out for the second. With all output parts set the output variable no longer
// restricts a cube, so the minimizer has only the other variables to work on. The cover itself is
// not changed.
Family sf_select_output(EspressoRun& run, const SetFamily& cover, int part) {
  const cube::CubeStructure& cs = run.ctx.cube;
  const Word* outputs = cs.var_mask_set(cs.output_var);
  // No more than cover.count cubes can be selected, so that count is used as the size; the result
  // may be empty.
  Family result = cube::sf_create(run.ctx, cover.count, cover.sf_size);
  for (int i = 0; i < cover.count; ++i) {
    const Word* p = cover.set_at(i);
    if (!cube::set_has_part(p, part)) continue;
    Word* q = cube::sf_add_set(run.ctx, result, p);
    cube::set_unite(q, q, outputs);
  }
  return result;
}

Family sf_restore_output(EspressoRun& run, Family cover, int part) {
  const cube::CubeStructure& cs = run.ctx.cube;
  const Word* outputs = cs.var_mask_set(cs.output_var);
  for (int i = 0; i < cover->count; ++i) {
    Word* p = cover->set_at(i);
    // Clearing comes before inserting, since the mask also covers the wanted part. For the first
    // of three outputs 111 becomes 000 and then 100.
    cube::set_subtract(p, p, outputs);
    cube::set_insert_part(p, part);
  }
  return cover;
}

// The first step sees cubes with all output parts set and may replace the families in the record;
// the second sees the same families tied back to one output. The input covers in pla are only
// read, so a step must not release them while the loop runs.
void for_each_output(EspressoRun& run, PlaRecord& pla, const OutputStep& first_step,
                     const OutputStep& second_step) {
  const cube::CubeStructure& cs = run.ctx.cube;
  const int outputs = cs.part_size[static_cast<std::size_t>(cs.output_var)];
  for (int i = 0; i < outputs; ++i) {
    const int part = output_first_part(run) + i;
    PlaRecord single;
    single.F = sf_select_output(run, *pla.F, part);
    single.R = sf_select_output(run, *pla.R, part);
    single.D = sf_select_output(run, *pla.D, part);
    const bool go_on = first_step(single, i);
    if (go_on) {
      single.F = sf_restore_output(run, std::move(single.F), part);
      single.R = sf_restore_output(run, std::move(single.R), part);
      single.D = sf_restore_output(run, std::move(single.D), part);
    }
    // The second step is skipped when the first one stops the loop, but the three families are
    // released in either case before returning.
    const bool again = go_on && second_step(single, i);
    cube::sf_release(run.ctx, std::move(single.F));
    cube::sf_release(run.ctx, std::move(single.R));
    cube::sf_release(run.ctx, std::move(single.D));
    if (!again) return;
  }
}

// Any strategy other than 1 takes the heuristic path. The per-output results are simply appended,
// so a product term needed by two outputs appears twice, once with each output part.
void minimize_each_output(EspressoRun& run, PlaRecord& pla, int strategy) {
  const bool exact = strategy == 1;
  if (exact) run.settings.exact_cover_mode = true;
  Family result = cube::sf_create(run.ctx, pla.F->count, run.ctx.cube.size);
  auto first = [&](PlaRecord& single, int i) {
    // The drivers leave out make_sparse when this is set. The output parts are all set at this
    // stage and are narrowed to one part by the restore that follows.
    run.skip_sparse = true;
    single.F = minimize_one(run, std::move(single.F), *single.D, *single.R, exact);
    trace_step(run, *single.F, exact ? "EXACT-POS(%d)" : "ESPRESSO-POS(%d)", i);
    return true;
  };
  auto collect = [&](PlaRecord& single, int) {
    // A duplicate is appended because sf_append takes over the family it is given, while
    // for_each_output still releases single.F afterwards.
    cube::sf_append(run.ctx, result, cube::sf_duplicate(run.ctx, *single.F));
    return true;
  };
  for_each_output(run, pla, first, collect);
  // The old cover can go only now, as the loop selected from it for each output.
  cube::sf_release(run.ctx, std::move(pla.F));
  pla.F = std::move(result);
}

void minimize_each_output_both_phases(EspressoRun& run, PlaRecord& pla, int strategy) {
  const bool exact = strategy == 1;
  if (exact) run.settings.exact_cover_mode = true;
  // The phase starts with all parts set, meaning positive outputs; collect_better removes the part
  // of an output whose complement is chosen.
  cube::PartSetBuffer phase = run.ctx.cube.full_set;
  Family result = cube::sf_create(run.ctx, pla.F->count, run.ctx.cube.size);
  auto first = [&](PlaRecord& single, int i) {
    run.skip_sparse = true;
    single.F = minimize_one(run, std::move(single.F), *single.D, *single.R, exact);
    trace_step(run, *single.F, exact ? "EXACT-POS(%d)" : "ESPRESSO-POS(%d)", i);
    // The order matters: the F just minimized stands in for the OFF-set here, so the complement is
    // fitted against the cover actually found and not against the original ON-set.
    single.R = minimize_one(run, std::move(single.R), *single.D, *single.F, exact);
    trace_step(run, *single.R, exact ? "EXACT-NEG(%d)" : "ESPRESSO-NEG(%d)", i);
    return true;
  };
  auto collect_better = [&](PlaRecord& single, int i) {
    Family chosen;
    // Only a strictly smaller complement wins. With 5 cubes in F and 3 in R the output turns
    // negative; at 4 against 4 it stays positive.
    if (single.R->count < single.F->count) {
      chosen = cube::sf_duplicate(run.ctx, *single.R);
      cube::set_remove_part(phase.data(), output_first_part(run) + i);
    } else {
      chosen = cube::sf_duplicate(run.ctx, *single.F);
    }
    cube::sf_append(run.ctx, result, std::move(chosen));
    return true;
  };
  for_each_output(run, pla, first, collect_better);
  cube::sf_release(run.ctx, std::move(pla.F));
  pla.F = std::move(result);
  pla.phase = std::move(phase);
}

}  // namespace drom::espresso
