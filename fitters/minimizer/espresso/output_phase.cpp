// The output-phase search: set-up of the doubled PLA, the phase applied, the loops.
#include "fitters/minimizer/espresso/output_phase.hpp"

#include <vector>

#include "fitters/minimizer/cube/cube_context.hpp"
#include "fitters/minimizer/espresso/drivers.hpp"
#include "fitters/minimizer/espresso/drivers_steps.hpp"

namespace drom::espresso {
namespace {

using cube::Family;
using cube::PartSetBuffer;
using cube::SetFamily;
using cube::Word;

// The most outputs opoall tries every phase of (2^62 minimizations: a bound of the
// counter, not of the time, which is exponential long before).
constexpr int kOpoallMaxOutputs = 62;

// The cube space rebuilt with the output variable of `size` parts.
void resize_outputs(EspressoRun& run, int size) {
  // The sizes and counts are copied out first, because cs refers to the very structure that is
  // freed and rebuilt below. Sets made before the call keep the old layout and must be converted
  // or dropped by the caller.
  cube::CubeStructure& cs = run.ctx.cube;
  std::vector<int> sizes = cs.part_size;
  const int num_vars = cs.num_vars;
  const int num_binary = cs.num_binary_vars;
  sizes[static_cast<std::size_t>(cs.output_var)] = size;
  cube::cube_structure_free(run.ctx);
  cube::cube_structure_init(run.ctx, num_vars, num_binary, sizes);
}

// Held by value, so it still describes the old layout after the cube space has been resized.
struct OutputLayout {
  int base = 0;     // first part of the output variable
  int outputs = 0;  // its parts
};

// The output variable must exist: output_var is used as an index without a test.
OutputLayout output_layout(const EspressoRun& run) {
  const cube::CubeStructure& cs = run.ctx.cube;
  const auto v = static_cast<std::size_t>(cs.output_var);
  return {cs.first_part[v], cs.part_size[v]};
}

// A cube of the new space with the input parts of c (in the old layout) and no output part.
void copy_inputs(const OutputLayout& old, Word* to, const Word* c) {
  // The parts below the output variable keep their numbers when it is resized, so they can be
  // copied one to one.
  for (int p = 0; p < old.base; ++p)
    if (cube::set_has_part(c, p)) cube::set_insert_part(to, p);
}

Family copy_of(EspressoRun& run, const Family& f) { return cube::sf_duplicate(run.ctx, *f); }

}  // namespace

// Every cube is split by two masks. Its part under keep stays in its own cover and its part under
// flip goes to the other one. With outputs 0 and 1 and a phase lacking 1, an F cube with both
// outputs enters F with output 0 and R with output 1.
void apply_output_phase(EspressoRun& run, PlaRecord& pla) {
  cube::CubeContext& ctx = run.ctx;
  const cube::CubeStructure& cs = ctx.cube;
  const Word* outputs = cs.var_mask_set(cs.output_var);
  PartSetBuffer keep = cube::set_new(cs.size);  // inputs and the positive outputs
  PartSetBuffer flip = cube::set_new(cs.size);  // inputs and the negative outputs
  // The input parts of keep come from the phase itself, so the phase must hold all of them and not
  // just the outputs.
  cube::set_intersect(keep.data(), pla.phase.data(), cs.full_set.data());
  cube::set_subtract(flip.data(), cs.full_set.data(), outputs);
  PartSetBuffer negative = cube::set_new(cs.size);
  cube::set_subtract(negative.data(), outputs, pla.phase.data());
  cube::set_unite(flip.data(), flip.data(), negative.data());
  cube::set_subtract(keep.data(), keep.data(), negative.data());

  // Each old cube adds at most one cube to each new cover, so the sum of both counts is enough
  // room.
  Family F = cube::sf_create(ctx, pla.F->count + pla.R->count, cs.size);
  Family R = cube::sf_create(ctx, pla.F->count + pla.R->count, cs.size);
  PartSetBuffer c = cube::set_new(cs.size);
  auto add = [&](Family& to, const Word* p, const Word* mask) {
    cube::set_intersect(c.data(), p, mask);
    // A cube left without outputs covers nothing and is dropped.
    if (!cube::sets_disjoint(c.data(), outputs)) cube::sf_add_set(ctx, to, c.data());
  };
  for (int i = 0; i < pla.F->count; ++i) {
    add(F, pla.F->set_at(i), keep.data());
    add(R, pla.F->set_at(i), flip.data());
  }
  for (int i = 0; i < pla.R->count; ++i) {
    add(R, pla.R->set_at(i), keep.data());
    add(F, pla.R->set_at(i), flip.data());
  }
  // Released only now, since both loops read the old covers.
  cube::sf_release(ctx, std::move(pla.F));
  cube::sf_release(ctx, std::move(pla.R));
  pla.F = std::move(F);
  pla.R = std::move(R);
}

// The negative part of output k is numbered k + n behind the base. With three outputs and first =
// 1, n is 2, the variable grows to five parts, and outputs 1 and 2 get their negatives at 3 and 4.
void output_phase_setup(EspressoRun& run, PlaRecord& pla, int first) {
  if (run.ctx.cube.output_var < 0) run.fatal("output_phase_setup: must have an output");
  // Must be read before the resize, as the cubes of pla are still in this layout until
  // replace_covers.
  const OutputLayout old = output_layout(run);
  const int n = old.outputs - first;
  resize_outputs(run, old.outputs + n);
  cube::CubeContext& ctx = run.ctx;
  const int size = ctx.cube.size;

  Family F = cube::sf_create(ctx, pla.F->count + pla.R->count, size);
  Family R = cube::sf_create(ctx, pla.F->count + pla.R->count, size);
  Family D = cube::sf_create(ctx, pla.D->count, size);
  PartSetBuffer c = cube::set_new(size);
  // mode 0: outputs on their positive parts; 1: the doubled ones moved to their negative
  // parts (the others dropped); 2: both parts.
  auto add = [&](Family& to, const Word* p, int mode) {
    cube::set_make_empty(c.data(), size);
    copy_inputs(old, c.data(), p);
    bool any = false;
    for (int k = 0; k < old.outputs; ++k) {
      if (!cube::set_has_part(p, old.base + k)) continue;
      if (mode != 1) {
        cube::set_insert_part(c.data(), old.base + k);
        any = true;
      }
      if (mode != 0 && k >= first) {
        cube::set_insert_part(c.data(), old.base + k + n);
        any = true;
      }
    }
    // In mode 1 a cube whose outputs all lie below first ends up with no output part and is
    // skipped.
    if (any) cube::sf_add_set(ctx, to, c.data());
  };
  // Where an output is off its complement is on, so R supplies the negative parts of F, and F
  // those of R. A don't-care holds for both polarities, hence mode 2 for D.
  for (int i = 0; i < pla.F->count; ++i) add(F, pla.F->set_at(i), 0);
  for (int i = 0; i < pla.R->count; ++i) add(F, pla.R->set_at(i), 1);
  for (int i = 0; i < pla.R->count; ++i) add(R, pla.R->set_at(i), 0);
  for (int i = 0; i < pla.F->count; ++i) add(R, pla.F->set_at(i), 1);
  for (int i = 0; i < pla.D->count; ++i) add(D, pla.D->set_at(i), 2);
  pla.replace_covers(ctx, std::move(F), std::move(D), std::move(R));
}

// F is consumed and replaced by the result, while D and R are only read and must not be null.
void minimize_by_mode(EspressoRun& run, PlaRecord& pla) {
  const bool exact = run.opo.exact != 0;
  pla.F = exact ? exact_minimize(run, std::move(pla.F), *pla.D, *pla.R)
                : espresso_minimize(run, std::move(pla.F), *pla.D, *pla.R);
  if (run.settings.summary_mode) drive::print_time_and_cost(run, *pla.F, exact ? "EXACT" : "ESPRESSO  ");
}

// Works on copies, so the covers of pla stay as they are. The cube space is doubled in between, so
// no set in the normal layout may be combined with the work covers until the final resize.
PartSetBuffer opo_setup_and_run(EspressoRun& run, PlaRecord& pla, int first, const PartSetBuffer& phase) {
  // Copied before the doubling. The positive parts keep their numbers, so the table can remove
  // outputs from this smaller set and the caller can use it in the restored space.
  PartSetBuffer result = run.ctx.cube.full_set;
  const OutputLayout old = output_layout(run);
  PlaRecord work;
  work.F = copy_of(run, pla.F);
  work.R = copy_of(run, pla.R);
  work.D = copy_of(run, pla.D);
  // Has to come before the doubling, because the phase is a set of the undoubled space.
  if (!phase.empty()) {
    work.phase = phase;
    apply_output_phase(run, work);
  }
  output_phase_setup(run, work, first);
  if (run.settings.summary_mode) drive::print_time_and_cost(run, *work.F, "OPO-SETUP ");
  minimize_by_mode(run, work);
  work.F = opo_build_table(run, result.data(), *work.F, *work.D, first);
  if (run.settings.summary_mode) drive::print_time_and_cost(run, *work.F, "OPO       ");
  // The doubled covers are given up while their own space is still in force, then the outputs
  // shrink back.
  work.release_covers(run.ctx);
  resize_outputs(run, old.outputs);
  return result;
}

// Pass i doubles outputs i and up, with the choices for the lower outputs already applied. Only
// the answer for output i is kept; the later ones are decided again in their own pass.
void opo_loop(EspressoRun& run, PlaRecord& pla) {
  const OutputLayout layout = output_layout(run);
  for (int i = 0; i < layout.outputs; ++i) {
    PartSetBuffer p = opo_setup_and_run(run, pla, i, pla.phase);
    // Output i is still positive in pla.phase at this point, so a negative answer can be recorded
    // directly without combining two phases.
    if (!cube::set_has_part(p.data(), layout.base + i))
      cube::set_remove_part(pla.phase.data(), layout.base + i);
    if (run.settings.trace_mode || run.settings.summary_mode) {
      run.out << "\nOPO loop for output #" << i << "\n";
      run.out << "PLA->phase is " << drive::cube_text(run, pla.phase.data()) << "\n";
      run.out << "phase      is " << drive::cube_text(run, p.data()) << "\n";
    }
  }
}

// The strategy bits are independent: 6 means repeated and exact without skip-sparse.
void optimize_output_phase(EspressoRun& run, PlaRecord& pla, int strategy) {
  run.opo.skip_sparse = (strategy & 1) != 0;
  // Holds for the minimizations of the search only and is switched off before the final one below.
  run.skip_sparse = run.opo.skip_sparse;
  run.opo.repeated = (strategy & 2) != 0;
  run.opo.exact = (strategy & 4) != 0 ? 1 : 0;
  pla.phase.clear();
  if (run.opo.repeated) {
    pla.phase = run.ctx.cube.full_set;
    opo_loop(run, pla);
  } else {
    pla.phase = opo_setup_and_run(run, pla, 0, {});
  }
  run.skip_sparse = false;
  // The search worked on copies, so the chosen phase is applied to the real covers only here.
  apply_output_phase(run, pla);
  minimize_by_mode(run, pla);
}

// Unlike in optimize_output_phase, strategy is not a set of bits: any nonzero value selects exact
// minimization.
void opo_repeated(EspressoRun& run, PlaRecord& pla, int first, int last, int strategy) {
  cube::CubeContext& ctx = run.ctx;
  run.opo.exact = strategy;
  const OutputLayout layout = output_layout(run);
  PlaRecord best;  // the covers and phase of the smallest result so far
  // Every phase of the range is one minimization, 2^(outputs) in all: already 2^31 for 31
  // outputs. Above kOpoallMaxOutputs the count no longer fits the combination counter (an
  // empty result, or a shift past the word); the search is refused with a fatal message.
  if (last - first + 1 > kOpoallMaxOutputs) run.fatal("opoall: too many outputs to try every phase");
  // An empty range still gives one round, with the full phase, so a best result exists after the
  // loop.
  const long long combinations = last >= first ? 1LL << (last - first + 1) : 1;
  for (long long combination = 0; combination < combinations; ++combination) {
    // Applying the phase and minimizing overwrite the covers, so each round saves the originals
    // and puts them back at its end.
    Family F = copy_of(run, pla.F), D = copy_of(run, pla.D), R = copy_of(run, pla.R);
    pla.phase = ctx.cube.full_set;
    long long bits = combination;
    // The lowest bit belongs to output last, and a clear bit makes an output negative. For outputs
    // 0 and 1, combination 0 makes both negative, 1 keeps only output 1 positive, and 3 keeps
    // both.
    for (int j = last; j >= first; --j, bits >>= 1)
      if ((bits & 1) == 0) cube::set_remove_part(pla.phase.data(), layout.base + j);
    apply_output_phase(run, pla);
    run.out << "# phase is " << drive::cube_text(run, pla.phase.data()) << "\n";
    run.settings.summary_mode = true;
    minimize_by_mode(run, pla);
    // Only the number of cubes counts, and the strict comparison keeps the earliest phase on a
    // tie.
    if (!best.F || pla.F->count < best.F->count) {
      best.replace_covers(ctx, std::move(pla.F), std::move(pla.D), std::move(pla.R));
      best.phase = pla.phase;
    }
    pla.replace_covers(ctx, std::move(F), std::move(D), std::move(R));
  }
  pla.replace_covers(ctx, std::move(best.F), std::move(best.D), std::move(best.R));
  pla.phase = std::move(best.phase);
}

}  // namespace drom::espresso
