// The run context: defaults, the cube calculus policy and the fatal-error path.
#include "fitters/minimizer/espresso/espresso_run.hpp"

#include "fitters/minimizer/espresso/cover_ops.hpp"
#include "fitters/minimizer/espresso/expand_steps.hpp"
#include "fitters/minimizer/espresso/unate_complement.hpp"
#include "fitters/minimizer/unate/unate_policy.hpp"

namespace drom::espresso {
namespace {

cube::CubePolicy run_policy() {
  cube::CubePolicy p = cube::espresso_policy();
  p.fatal = [](int code, std::string_view item) { throw EspressoFatal(cube::cube_fatal_text(code, item)); };
  return p;
}

}  // namespace

EspressoRun::EspressoRun(std::ostream& o, std::ostream& e)
    : ctx(run_policy()), min(ctx, cube::espresso_unate_policy(unate_list_complement)), out(o), err(e) {
  // The debug bits of the complement, the tautology test and the sharp print to the run.
  attach_unate_trace(*this, min.unate);
  // The steps follow this minimizer's rules from the start (each step binds them again,
  // with the settings the options gave).
  bind_step_rules(*this);
}

}  // namespace drom::espresso
