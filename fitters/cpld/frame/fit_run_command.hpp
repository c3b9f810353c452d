#pragma once
// Running the command: its parameter list, -silent (the console into a temporary log,
// a one-line verdict on the screen afterwards) and the fit command under the recovery point.
// The recovery point is the kit's command runner: every abort of the kit (memory, files,
// fatal messages), the minimizer's fatal end (error number 1) and an interruption
// (FitPollInterrupt, error number 4) end the command there with the error number stored,
// and the program goes on to its clean-up.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "fitters/kit/core/param.hpp"

namespace drom::cpld {

struct CpldRun;

// The fit command a run performs: 1 when the design fitted (FitCommand; tests pass others).
using FitCommandFn = std::function<int(CpldRun&, fitkit::ParamList&)>;

// Parses the command's words (the first, the program's name, left out) into params, each
// word one key or value: 1, or 0 after "Error - Illegal command usage" with error number 101
// (params then empty). The first two parameters without a key get the keys "i" and "o".
int FitParseCommand(CpldRun& run, const std::vector<std::string>& command,
                    std::optional<fitkit::ParamList>& params);

// Runs one command (FitBuildCommand's words); the outcome is the run's error number: 0 when
// the design fitted, otherwise the number a step stored, else 102.
void FitRunCommand(CpldRun& run, const std::vector<std::string>& command);
void FitRunCommand(CpldRun& run, const std::vector<std::string>& command, const FitCommandFn& fit_command);

}  // namespace drom::cpld
