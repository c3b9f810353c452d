#pragma once
// Starting programs and looking at files and directories. Programs are started with an
// argument vector, never through a shell.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/export.hpp"

namespace drom::platform {

struct ProgramResult {
  bool started = false;  // false: the program could not be started (see error)
  int error = 0;         // errno of a failed start
  int exit_status = 0;   // exit status; 128 + signal number when a signal ended it
  std::string output;    // what it wrote to its standard output and error, when asked for
};

// How a program is started besides its arguments: variables set in its environment (over
// those of this process), and whether its standard output and error are collected.
struct ProgramStart {
  std::vector<std::pair<std::string, std::string>> environment;
  bool collect_output = false;
};

// Starts `path` with `args` (args[0] is the program's name for itself) in the current
// directory and environment, and waits until it has ended (a program that asked for it
// passes termination signals on to the child meanwhile, platform/termination.hpp). The child
// does not outlive the thread that started it: when that ends, whichever way (a SIGKILL of
// the process too), the child gets SIGTERM and ends with its own clean-up.
DROM_PLATFORM_API ProgramResult run_program(const std::string& path, const std::vector<std::string>& args);
DROM_PLATFORM_API ProgramResult run_program(const std::string& path, const std::vector<std::string>& args,
                                            const ProgramStart& start);

// As run_program, with the program's standard output and standard error read through a
// pipe and handed to `line` one line at a time (without its line end) as they come; a last
// line without an end is handed over too.
DROM_PLATFORM_API ProgramResult run_program_lines(const std::string& path,
                                                  const std::vector<std::string>& args,
                                                  const std::function<void(const std::string&)>& line);

// The system's text for an errno value.
DROM_PLATFORM_API std::string error_text(int error);

DROM_PLATFORM_API bool file_exists(const std::string& path);
DROM_PLATFORM_API bool is_executable_file(const std::string& path);
DROM_PLATFORM_API std::string current_directory();

// Makes `dir` the current directory; false when it is empty or cannot be entered.
DROM_PLATFORM_API bool change_directory(const std::string& dir);

// Keeps the current directory of its start and makes it current again at its end, however
// the code between changes it.
class DROM_PLATFORM_API SavedDirectory {
 public:
  SavedDirectory();
  ~SavedDirectory();
  SavedDirectory(const SavedDirectory&) = delete;
  SavedDirectory& operator=(const SavedDirectory&) = delete;

 private:
  std::string path_;  // empty when the current directory could not be read
};

// The items of a PATH-like list separated by ':' (empty items kept: they stand for the
// current directory).
DROM_PLATFORM_API std::vector<std::string> split_search_path(std::string_view list);

// The first executable file `name` in the directories of PATH, if any.
DROM_PLATFORM_API std::optional<std::string> search_path(const std::string& name);

// Full path of the running program, and its directory (with a trailing '/').
DROM_PLATFORM_API std::string executable_path();
DROM_PLATFORM_API std::string executable_dir();

}  // namespace drom::platform
