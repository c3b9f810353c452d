#include "compiler/phases/minimizer/minimize_pla.hpp"

#include "compiler/phases/minimizer/cube_work.hpp"
#include "fitters/minimizer/steps/levels.hpp"

namespace drom::minimizer {

void minimize_pla(Pla& pla, int level, MinimizerMessages& messages) {
  switch (level) {
    case 0:
    case 1:
      return;
    case 2:  // the primes of F + D, then an irredundant cover
    case 3:  // the Presto passes, verified against the cover as read
    case 4:  // the Espresso-style loop, verified (consistency report when it fails)
      break;
    default:
      messages.fatal(kInternalUnknownLevel, "unknown minimization level");
  }
  CubeWork work(pla, messages);
  // Level 3 tests containment against F and D only; the others need the OFF-set.
  if (level != 3) work.complement_off_set();
  cube::MinState state(work.context(), work.unate());
  state.report_error = [&messages](int code, std::string_view item) { messages.error(code, item); };
  if (!work.R) work.R = cube::sf_create(work.context(), 0, work.context().cube.size);
  const bool failed = cube::minimize_level(state, level, work.F, work.D, work.R);
  if (failed) messages.fatal(kInternalVerification, "verification");
  work.store(pla);
}

}  // namespace drom::minimizer
