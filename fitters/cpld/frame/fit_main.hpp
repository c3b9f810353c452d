#pragma once
// The fitter program: start-up, the command line and command files, the command string, the
// command run under its recovery point, interruptions and faults, clean-up.
#include <string>
#include <vector>

namespace drom::cpld {

struct CpldRun;

// The program: returns its exit code (the run's error number). argv[0] is the program's path.
int FitMain(CpldRun& run, const std::vector<std::string>& argv);

}  // namespace drom::cpld
