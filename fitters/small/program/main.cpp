// zorn7100, the QZV7100 fitter: the process's arguments and standard streams, and the
// fitter's exit code as the exit status.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <new>

#include "fitters/small/fitter_run.hpp"
#include "platform/process.hpp"

int main(int argc, char** argv) {
  try {
    drom::small::FitterRun run(std::cout, std::cerr);
    run.settings.program_dir = drom::platform::executable_dir();
    const int code = drom::small::FitterMain(run, std::vector<std::string>(argv, argv + argc));
    std::cout.flush();
    return code;
  } catch (const std::bad_alloc&) {
    std::fputs("Unable to allocate memory\n", stderr);
    std::abort();
  }
}
