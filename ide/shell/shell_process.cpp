/*
 * Runs a program to its end and turns a failure to start into a message and an error number. The
 * short form calls the full one with default start options and passes on only the exit status.
 */
#include "ide/shell/shell_process.hpp"

#include <cerrno>

#include "ide/shell/app_title.hpp"
#include "platform/qt/dialog_service.hpp"

namespace drom::ide {

int shell_and_wait(const std::string& program, const std::vector<std::string>& args,
                   platform::qt::DialogService& dialogs, int* exit_status) {
  platform::ProgramResult result;
  const int failed = shell_and_wait(program, args, dialogs, platform::ProgramStart{}, result);
  // After a failed start the caller's variable keeps its old value.
  if (failed == 0 && exit_status != nullptr) *exit_status = result.exit_status;
  return failed;
}

int shell_and_wait(const std::string& program, const std::vector<std::string>& args,
                   platform::qt::DialogService& dialogs, const platform::ProgramStart& start,
                   platform::ProgramResult& result) {
  // By convention the first argument is the program's own name, which callers leave out of `args`.
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), args.begin(), args.end());
  result = platform::run_program(program, argv, start);
  if (result.started) return 0;
  // ENOENT is reported as 53; any other system error number is returned unchanged.
  if (result.error == ENOENT) {
    std::string command_line = program;
    for (const std::string& a : args) command_line += " " + a;
    dialogs.message(QString::fromStdString("Unable to execute  " + command_line), app_title());
    return kProgramNotFound;
  }
  dialogs.message(QStringLiteral("Error %1 Occured").arg(result.error), app_title());
  return result.error;
}

}  // namespace drom::ide
