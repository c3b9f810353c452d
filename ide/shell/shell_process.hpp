#pragma once
// Starting a program from the IDE and waiting until it ends (the importers, the pin
// back-annotation program, the VHDL front end). The IDE does not repaint meanwhile.
#include <string>
#include <vector>

#include "platform/process.hpp"

namespace drom::platform::qt {
class DialogService;
}

namespace drom::ide {

// The error number of a program file that is not there.
inline constexpr int kProgramNotFound = 53;

// Runs `program` with `args` (not counting its own name) and waits; 0 when it ran, else
// the error number after its message: "Unable to execute  " and the command line for a
// missing program (53), "Error <n> Occured" for any other failure to start. The program's
// exit status goes to `exit_status` when given.
int shell_and_wait(const std::string& program, const std::vector<std::string>& args,
                   platform::qt::DialogService& dialogs, int* exit_status = nullptr);
// The same with the environment and output collection of `start`; `result` gets the exit
// status and the output of a program that ran.
int shell_and_wait(const std::string& program, const std::vector<std::string>& args,
                   platform::qt::DialogService& dialogs, const platform::ProgramStart& start,
                   platform::ProgramResult& result);

}  // namespace drom::ide
