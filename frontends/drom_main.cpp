// drom: the console compiler.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "frontends/compiler_cli.hpp"

int main(int argc, char** argv) {
  using namespace drom::frontends;
  std::vector<std::string> args(argv, argv + argc);
  return cli_main(args, std::getenv("LIBDROM"), stdout,
                  installed_kernel(compiler_kernel_libraries(), "drom"));
}
