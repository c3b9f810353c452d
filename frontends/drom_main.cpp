// drom: the console compiler. A termination request (Ctrl-C, kill, a closed terminal) stops
// the run in any phase: the phase stops at its next look, the run's work files and
// unfinished outputs go, and the compiler ends by that signal. One that comes while the
// fitter runs goes on to the fitter; the compiler waits for it, removes what the failed fit
// left, and then ends in the same way.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "frontends/compiler_cli.hpp"
#include "platform/termination.hpp"

int main(int argc, char** argv) {
  using namespace drom::frontends;
  drom::platform::take_termination();
  std::vector<std::string> args(argv, argv + argc);
  const int status = cli_main(args, std::getenv("LIBDROM"), stdout,
                              installed_kernel(compiler_kernel_libraries(), "drom"));
  std::fflush(stdout);
  drom::platform::end_if_termination_taken();
  return status;
}
