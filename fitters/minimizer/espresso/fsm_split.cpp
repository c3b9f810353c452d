// The split of a state-machine PLA into present state, next state and outputs.
#include "fitters/minimizer/espresso/fsm_split.hpp"

#include "fitters/minimizer/cube/cube_context.hpp"
#include "fitters/minimizer/espresso/unravel_cover.hpp"

namespace drom::espresso {

namespace {

[[noreturn]] void refuse(EspressoRun& run, const char* text) {
  run.err << "use .symbolic and .symbolic-output to specify\n";
  run.err << "the present state and next state field information\n";
  run.fatal(text);
}

}  // namespace

void disassemble_pla(EspressoRun& run, PlaRecord& pla) {
  auto& ctx = run.ctx;
  const auto& cs = ctx.cube;
  if (cs.num_vars - cs.num_binary_vars != 2)
    refuse(run, "disassemble_pla: need two multiple-valued variables\n");
  const int states = cs.part_size[static_cast<std::size_t>(cs.num_binary_vars)];
  const int outputs = cs.part_size[static_cast<std::size_t>(cs.num_vars - 1)];
  if (outputs < states) refuse(run, "disassemble_pla: # outputs < # states\n");
  if (pla.F) pla.F = unravel(ctx, std::move(pla.F), cs.num_binary_vars, cs.num_binary_vars);
  if (pla.R) pla.R = unravel(ctx, std::move(pla.R), cs.num_binary_vars, cs.num_binary_vars);
  // Same bits, one more variable: the last one splits into next state and outputs.
  std::vector<int> sizes(cs.part_size.begin(), cs.part_size.end() - 1);
  sizes.push_back(states);
  sizes.push_back(outputs - states);
  const int num_vars = cs.num_binary_vars + 3;
  const int num_binary = cs.num_binary_vars;
  cube::cube_structure_init(ctx, num_vars, num_binary, sizes);
}

}  // namespace drom::espresso
