// A PLA read and made ready for minimization: sizes, kiss state variables, the missing
// covers, the output phase, pairs and symbolic variables.
#include <cstdlib>
#include <vector>

#include "fitters/minimizer/cube/containment.hpp"
#include "fitters/minimizer/espresso/cover_text.hpp"
#include "fitters/minimizer/espresso/offset_budget.hpp"
#include "fitters/minimizer/espresso/output_phase.hpp"
#include "fitters/minimizer/espresso/pairing.hpp"
#include "fitters/minimizer/espresso/pla_read.hpp"
#include "fitters/minimizer/espresso/statistics.hpp"
#include "fitters/minimizer/espresso/symbolic_vars.hpp"
#include "fitters/minimizer/unate/complement.hpp"

namespace drom::espresso {

namespace {

// The complement of a and b within the run's budget (offset_budget.hpp); null past it.
cube::Family complement_of_two(EspressoRun& run, cube::SetFamily& a, cube::SetFamily& b) {
  return complement_within_budget(run, cube::cube_list_from_two_covers(run.ctx, a, b));
}

// Whether the run may go on without the OFF-set: none of the later steps of the set-up
// that read R (the ON- and OFF-set swapped, the output phase, pairs, symbolic variables).
bool may_go_on_without_offset(const EspressoRun& run, const PlaRecord& pla) {
  return !run.settings.minimize_offset && !run.settings.kiss_mode && !pla.has_phase() && !pla.pair &&
         pla.symbolic.empty() && pla.symbolic_output.empty();
}

// Present and next state read as one variable each: the next state joins the outputs.
bool merge_kiss_state(EspressoRun& run, PlaRecord& pla) {
  auto& cs = run.ctx.cube;
  const int nv = cs.num_vars;
  if (nv < 3 || nv - 3 < cs.num_binary_vars ||
      cs.part_size[static_cast<std::size_t>(nv - 3)] != cs.part_size[static_cast<std::size_t>(nv - 2)]) {
    run.err << " with .kiss option, third to last and second\n";
    run.err << "to last variables must be the same size.\n";
    return false;
  }
  const int present = cs.first_part[static_cast<std::size_t>(nv - 3)];
  const int next = cs.first_part[static_cast<std::size_t>(nv - 2)];
  for (int i = 0; i < cs.part_size[static_cast<std::size_t>(nv - 3)]; ++i)
    pla.labels[static_cast<std::size_t>(next + i)] = pla.labels[static_cast<std::size_t>(present + i)];
  std::vector<int> sizes(cs.part_size.begin(), cs.part_size.end() - 1);
  sizes.back() += cs.part_size.back();
  const int binary = cs.num_binary_vars;
  cube::cube_structure_init(run.ctx, nv - 1, binary, sizes);
  return true;
}

// The output phase as one flag per output (true: positive), to carry it across a change
// of the cube structure that moves the output parts (pairs, symbolic variables): the
// phase set is laid out for the structure it was made in. Empty when there is none.
std::vector<bool> output_phase_flags(const cube::CubeStructure& cs, const PlaRecord& pla) {
  std::vector<bool> flags;
  if (!pla.has_phase() || cs.output_var < 0) return flags;
  const auto v = static_cast<std::size_t>(cs.output_var);
  for (int i = cs.first_part[v]; i <= cs.last_part[v]; ++i) flags.push_back(cube::set_has_part(pla.phase.data(), i));
  return flags;
}

// Lays the phase out again for the current structure; outputs that changed in number (a
// symbolic output made new ones) leave no phase to carry.
void restore_output_phase(const cube::CubeStructure& cs, PlaRecord& pla, const std::vector<bool>& flags) {
  if (flags.empty()) return;
  pla.phase.clear();
  if (cs.output_var < 0) return;
  const auto v = static_cast<std::size_t>(cs.output_var);
  if (static_cast<std::size_t>(cs.part_size[v]) != flags.size()) return;
  pla.phase = cs.full_set;
  for (std::size_t i = 0; i < flags.size(); ++i)
    if (!flags[i]) cube::set_remove_part(pla.phase.data(), cs.first_part[v] + static_cast<int>(i));
}

}  // namespace

int pla_read_and_setup(EspressoRun& run, std::istream& in, bool needs_dc, bool needs_offset, int type,
                       std::unique_ptr<PlaRecord>& pla) {
  auto& ctx = run.ctx;
  pla = std::make_unique<PlaRecord>();
  pla->pla_type = type;
  pla->filename = run.input_name;
  long start = cpu_time_now();
  pla_parse(run, in, *pla);
  if (!pla->F) return -1;

  // Variables read by labels carried a negative size while reading.
  for (int& s : ctx.cube.part_size) s = std::abs(s);

  if (run.settings.kiss_mode && !merge_kiss_state(run, *pla)) return -1;

  cube::CoverCost cost;
  if (run.settings.trace_mode) statistics_record(run, start, kStatRead, *pla->F, cost);

  if (run.settings.minimize_offset || pla->has_phase() || !pla->symbolic_output.empty()) needs_offset = true;

  start = cpu_time_now();
  const int t = pla->pla_type;
  if (needs_offset && (t == pla_type::kF || t == pla_type::kFD)) {
    pla->R = complement_of_two(run, *pla->F, *pla->D);
    if (!pla->R) {
      if (!may_go_on_without_offset(run, *pla)) run.fatal(offset_budget_text(run));
      pla->offset_over_budget = true;
    }
  } else if (needs_dc && t == pla_type::kFR) {
    // Cubes of F and R equal outside the outputs merge first: fewer, larger cubes.
    cube::Family fr = cube::sf_join(ctx, *pla->F, *pla->R);
    fr = cube::sf_merge_equal_outside_var(ctx, std::move(fr), ctx.cube.num_vars - 1);
    pla->D = complement_or_fatal(run, cube::cube_list_from_cover(ctx, *fr), "DC-set", "ON-set and OFF-set");
  } else if (t == pla_type::kR || t == pla_type::kDR) {
    pla->F = complement_or_fatal(run, cube::cube_list_from_two_covers(ctx, *pla->D, *pla->R), "ON-set",
                                 "OFF-set and DC-set");
  }
  if (run.settings.trace_mode && pla->R) statistics_record(run, start, kStatCompl, *pla->R, cost);

  if (run.settings.minimize_offset) {
    std::swap(pla->F, pla->R);
    pla->phase = ctx.cube.full_set;
    if (ctx.cube.output_var >= 0)
      cube::set_subtract(pla->phase.data(), pla->phase.data(), ctx.cube.var_mask_set(ctx.cube.output_var));
  } else if (pla->has_phase() && ctx.cube.output_var >= 0) {
    apply_output_phase(run, *pla);
  }

  // Pairs read with ".pair" become four-valued variables.
  const std::vector<bool> phase = output_phase_flags(ctx.cube, *pla);
  if (pla->pair) pair_variables_default(run, *pla);

  if (!pla->symbolic.empty()) {
    start = cpu_time_now();
    map_symbolic_inputs(run, *pla);
    if (run.settings.trace_mode) print_time_and_cost(run, *pla->F, "MAP-INPUT  ", cpu_time_now() - start);
  }
  restore_output_phase(ctx.cube, *pla, phase);
  if (!pla->symbolic_output.empty()) {
    start = cpu_time_now();
    map_symbolic_output(run, *pla);
    restore_output_phase(ctx.cube, *pla, phase);
    if (run.settings.trace_mode) print_time_and_cost(run, *pla->F, "MAP-OUTPUT ", cpu_time_now() - start);
    if (needs_offset) {
      start = cpu_time_now();
      pla->R = complement_or_fatal(run, cube::cube_list_from_two_covers(ctx, *pla->F, *pla->D));
      if (run.settings.trace_mode) statistics_record(run, start, kStatCompl, *pla->R, cost);
    }
  }
  return 1;
}

}  // namespace drom::espresso
