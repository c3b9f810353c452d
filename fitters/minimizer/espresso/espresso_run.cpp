// The run context: defaults, the cube calculus policy and the fatal-error path.
#include "fitters/minimizer/espresso/espresso_run.hpp"

#include "fitters/minimizer/unate/unate_policy.hpp"

namespace drom::espresso {
namespace {

// Fatal errors of the cube calculus as the minimizer's texts.
std::string cube_fatal_text(int code, std::string_view item) {
  switch (code) {
    case cube::kFatalText:
      return std::string(item);
    case cube::kFatalOutOfMemory:
      return "out of memory allocating " + std::string(item);
    default:
      return "internal error " + std::to_string(code) + (item.empty() ? "" : ": " + std::string(item));
  }
}

cube::CubePolicy run_policy() {
  cube::CubePolicy p = cube::espresso_policy();
  p.fatal = [](int code, std::string_view item) { throw EspressoFatal(cube_fatal_text(code, item)); };
  return p;
}

}  // namespace

EspressoRun::EspressoRun(std::ostream& o, std::ostream& e)
    : ctx(run_policy()), min(ctx, cube::espresso_unate_policy({})), out(o), err(e) {}

}  // namespace drom::espresso
