// zorn7100, the QZV7100 fitter: the process's arguments and standard streams, and the
// fitter's exit code as the exit status. Ctrl-C, SIGTERM and SIGHUP end a run at its next
// poll point (fitters/small/run_interruption.hpp); once the run has cleaned up, the program
// ends by the signal.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <new>

#include "fitters/small/fitter_run.hpp"
#include "platform/interruption.hpp"
#include "platform/process.hpp"

int main(int argc, char** argv) {
  drom::platform::catch_interruptions("\nUser Interruption\n", drom::small::exit_code::kOther);
  try {
    drom::small::FitterRun run(std::cout, std::cerr);
    run.settings.program_dir = drom::platform::executable_dir();
    const int code = drom::small::FitterMain(run, std::vector<std::string>(argv, argv + argc));
    std::cout.flush();
    drom::platform::end_by_interruption_signal();
    return code;
  } catch (const std::bad_alloc&) {
    std::fputs("Unable to allocate memory\n", stderr);
    std::abort();
  }
}
