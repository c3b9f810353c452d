// dromlib: the device library manager.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "compiler/common/printer.hpp"
#include "platform/process.hpp"
#include "tools/devlib/dromlib.hpp"

int main(int argc, char** argv) {
  drom::common::wp_set_console(1);
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  // The getenv result stays a bare pointer, null when the variable is unset, so the environment
  // must not be modified while dromlib_main runs.
  const drom::devlib::Environment environment{std::getenv("LIBDROM"), drom::platform::executable_dir()};
  return drom::devlib::dromlib_main(args, environment, stdout);
}
