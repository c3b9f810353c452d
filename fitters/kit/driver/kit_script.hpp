#pragma once
// The kit's script driver (the test driver kit_run): runs kit commands one after the other,
// each through the command runner, as the fitter runs its own. A command line is a command
// word followed by its parameter text (ParamListFromString; the first two bare words are
// the parameters i and o, as the fitter names them). A command that fails ends only
// itself: the next command runs as usual, and the script's exit status reports the first
// failure.
#include <string>
#include <string_view>
#include <vector>

#include "fitters/kit/core/kit_run.hpp"

namespace drom::fitkit {

// What a script keeps from one command to the next, besides its run.
struct KitScript {
  explicit KitScript(KitRun& run) : run(run) {}

  KitRun& run;
  std::vector<std::string> temp_files;  // made by the temp command, for check
  int status = 0;                       // the exit status: 0 until a command fails
};

// Runs one command line (blank: nothing). 1 when the command succeeded, else 0, and the
// script's status is set when it is the first failure. The error number starts at 0 for
// each command, so each failure reports its own number. With the parameter silent the
// console stream goes to a temporary log file while the command runs.
int KitScriptCommand(KitScript& script, std::string_view line);

// Runs every command of `text`, where commands are separated by line ends or ';'. The
// script's exit status.
int KitScriptRun(KitScript& script, std::string_view text);

// The exit status for a failure with the stored error number: an exit status keeps only 8
// bits, so the number is taken modulo 256, and a number that would read as 0 there (none
// stored, 256, ...) gives 1; a failure never exits 0.
int KitExitStatus(int error_number);

}  // namespace drom::fitkit
