#pragma once
// Messages of the fitter launchers: "[%04dxl] %s%s\n" (number, text, item) on the
// standard output stream, flushed; the launcher then ends with the message number as its
// exit code. launcher_fatal() throws, so the program's main is the only place that ends
// the process.
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

namespace drom::launchers {

enum LauncherMessage : int {
  kOutOfMemory = 2,        // a file-name buffer cannot be allocated
  kCannotExecute = 3,      // the fitter exists but cannot be started
  kCannotFind = 4,         // the search found nothing, or the file vanished before the start
  kNoMemoryToExecute = 5,  // the start failed for lack of memory
  kNoPath = 6,             // the search reached PATH and there is none
  kCannotChangeDir = 7,    // locate7100 cannot change to the design's directory
};

// The message line with its line end: "[0004xl] could not find program:  zorn7120\n".
std::string launcher_message(int code, std::string_view item);

// Carries the message number up to main, which prints nothing more and returns it.
class LauncherExit : public std::exception {
 public:
  explicit LauncherExit(int code) : code_(code) {}
  int code() const { return code_; }
  const char* what() const noexcept override { return "launcher message"; }

 private:
  int code_;
};

// Prints the message to `out`, flushes it and throws LauncherExit(code).
[[noreturn]] void launcher_fatal(int code, std::string_view item, std::FILE* out = stdout);

}  // namespace drom::launchers
