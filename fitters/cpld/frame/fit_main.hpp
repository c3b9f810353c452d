#pragma once
// The fitter program: start-up, the command line and command files, the command string, the
// command run under its recovery point, interruptions and faults, clean-up. The exit code
// is the run's error number (core/fit_errors.hpp).
#include <string>
#include <vector>

#include "fitters/cpld/frame/fit_run_command.hpp"

namespace drom::cpld {

struct CpldRun;

// The program: returns its exit code (the run's error number). argv[0] is the program's path.
int FitMain(CpldRun& run, const std::vector<std::string>& argv);
// The same with another fit command in place of FitCommand.
int FitMain(CpldRun& run, const std::vector<std::string>& argv, const FitCommandFn& fit_command);

// Start-up of the run: no interruption, error number 0, the kit's run started, the
// directories.
void FitInit(CpldRun& run);
// The temporary directory: FITTERDIR, else TMPDIR, else /tmp. The cell libraries are looked
// for beside the program (CpldHost::FitLibraryDirectory).
void FitInitDirs(CpldRun& run);
// The -deb level (0, 1 or 2) of the "-deb" at an odd argument position; 0 after "Argument
// expected for -deb is one out of 0, 1, 2" for any other value. The level changes nothing.
int FitDebugLevel(CpldRun& run, const std::vector<std::string>& argv);
// "Quarn QZV7180AS Fitter Version ..." on the console stream.
void FitBanner(CpldRun& run);

}  // namespace drom::cpld
