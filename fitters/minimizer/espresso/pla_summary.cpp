// The "# PLA is ..." summary.
#include "fitters/minimizer/espresso/pla_summary.hpp"

#include "fitters/minimizer/espresso/cover_text.hpp"

namespace drom::espresso {

void pla_print_summary(EspressoRun& run, const PlaRecord& pla) {
  const auto& cs = run.ctx.cube;
  auto& out = run.out;
  out << "# PLA is " << pla.filename;
  // The short form fits only when the output is the sole variable that is not binary, such as 4
  // inputs and 3 outputs; otherwise the sizes of all non-binary variables are listed, the output's
  // included.
  if (cs.num_binary_vars == cs.num_vars - 1 && cs.output_var >= 0) {
    out << " with " << cs.num_binary_vars << " inputs and "
        << cs.part_size[static_cast<std::size_t>(cs.output_var)] << " outputs\n";
  } else {
    out << " with " << cs.num_vars << " variables (" << cs.num_binary_vars << " binary, mv sizes";
    for (int v = cs.num_binary_vars; v < cs.num_vars; ++v)
      out << ' ' << cs.part_size[static_cast<std::size_t>(v)];
    out << ")\n";
  }
  auto cost = [&](const cube::Family& f) {
    // A cover that was never built is shown with a default cost, so the three cost lines appear in
    // every summary.
    if (!f) return cover_cost_format(cs, cube::CoverCost{});
    return cover_cost_text(cs, *f);
  };
  out << "# ON-set cost is  " << cost(pla.F) << '\n';
  out << "# OFF-set cost is " << cost(pla.R) << '\n';
  out << "# DC-set cost is  " << cost(pla.D) << '\n';
  if (pla.has_phase()) out << "# phase is " << cube_to_string(cs, pla.phase.data()) << '\n';
  if (pla.pair) {
    out << "# two-bit decoders:";
    // The numbers are printed as stored, plus 1, so variable 0 shows as 1.
    for (int i = 0; i < pla.pair->count && static_cast<std::size_t>(i) < pla.pair->var1.size(); ++i)
      out << " (" << pla.pair->var1[static_cast<std::size_t>(i)] << ' '
          << pla.pair->var2[static_cast<std::size_t>(i)] << ')';
    out << '\n';
  }
  for (const auto& group : pla.symbolic) {
    out << "# symbolic: ";
    for (const auto& e : group.entries) out << ' ' << e.variable;
    out << '\n';
  }
  // Output groups list parts, since their entries differ by output; input groups above list
  // variables.
  for (const auto& group : pla.symbolic_output) {
    out << "# output symbolic: ";
    for (const auto& e : group.entries) out << ' ' << e.part;
    out << '\n';
  }
  out.flush();
}

}  // namespace drom::espresso
