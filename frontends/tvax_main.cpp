// tvax: the console simulator.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "frontends/simulator_cli.hpp"

// Hands the arguments, program name first, to sim_cli_main with the LIBDROM setting (null when
// unset) and returns its result.
int main(int argc, char** argv) {
  using namespace drom::frontends;
  std::vector<std::string> args(argv, argv + argc);
  return sim_cli_main(args, std::getenv("LIBDROM"), stdout,
                      installed_kernel(simulator_kernel_libraries(), "tvax"));
}
