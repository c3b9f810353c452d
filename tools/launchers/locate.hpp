#pragma once
// The fitter launchers: start a fitter with the caller's arguments, wait for it, and
// turn its status into the launcher's exit code (1 when the fitter returned a status
// above 0, else 0; the message number after a message; -1, seen as 255, after the
// banner that a launcher without arguments prints).
//
// - Locate7120 and Locate7180 search for zorn7120 / zorn7180 (fitter_search.hpp) and start
//   the program found by its path, in the caller's directory, so that a relative design
//   path names the caller's file and no output lands beside the programs; their arguments
//   go to the fitter unchanged, the first becoming the fitter's name for itself.
// - Locate7100 takes the design file's path first: it changes to the design's directory
//   and starts the zorn7100 beside the launcher (the installation's Shared/), with the
//   name "zorn7100", the design's file name without its directory, and the rest; a
//   directory it cannot change to is message 7 and nothing runs.
// Locate7100 goes back to the caller's directory before it ends. A termination request
// (SIGINT, SIGTERM, SIGHUP) that comes while the fitter runs goes on to it; the launcher
// waits for the fitter to end and then ends by that signal (platform/termination.hpp).
#include <cstdio>
#include <string>
#include <vector>

namespace drom::launchers {

enum class Launcher { Locate7120, Locate7180, Locate7100 };

// The fitter a launcher starts ("zorn7120", "zorn7180", "zorn7100").
const char* fitter_name(Launcher launcher);

// The banner "LOCATE7120 <date> <time>\n<notice>\n\n".
std::string launcher_banner(Launcher launcher);

// The message a failed start raises: 4 when the file is missing, 5 for lack of memory,
// 3 for every other reason.
int start_failure_message(int error);

// The program, with its command line (argv[0] first). Messages and the banner go to `out`.
int locate_main(Launcher launcher, const std::vector<std::string>& args, std::FILE* out = stdout);

}  // namespace drom::launchers
