// The debug printing of the shared cube routines, connected to the run's settings and output.
#include "fitters/minimizer/espresso/cover_ops.hpp"

#include "fitters/minimizer/espresso/cover_text.hpp"
#include "fitters/minimizer/espresso/debug_dumps.hpp"

namespace drom::espresso {

// Fills the trace callbacks of a policy so that the shared cube routines print through the
// Espresso run. Each closure captures run by reference, so run must stay at its address for as
// long as the policy is used. The switches are read when a callback is called, so later changes to
// the settings take effect without attaching again.
void attach_unate_trace(EspressoRun& run, cube::UnatePolicy& policy) {
  cube::UnateTrace& t = policy.trace;
  t.enabled = [&run](cube::TraceTopic topic) {
    switch (topic) {
      case cube::TraceTopic::Complement:
        return run.settings.debugging(debug::kCompl);
      case cube::TraceTopic::Tautology:
        return run.settings.debugging(debug::kTaut);
      case cube::TraceTopic::Sharp:
        return run.settings.debugging(debug::kSharp);
    }
    // A topic without a case above counts as switched off.
    return false;
  };
  t.verbose = [&run] { return run.settings.verbose_debug; };
  t.print_list = [&run](const cube::CubeList& list, std::string_view name, int level) {
    debug_print_cube_list(run, list, name, level);
  };
  t.print_list_short = [&run](const cube::SetFamily& a, std::string_view name, int level) {
    debug_print_cube_list_short(run, a, name, level);
  };
  t.print_cover = [&run](const cube::SetFamily& a) { debug_print_cover(run, a); };
  t.print_text = [&run](std::string_view text) {
    run.out << text;
    run.out.flush();
  };
  t.cube_text = [&run](const cube::Word* c) { return cube_to_string(run.ctx.cube, c); };
}

}  // namespace drom::espresso
