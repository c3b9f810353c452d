#pragma once
// Programs a graphical host starts and does not wait for (the suite's tools, utilities).
// The host remembers each child it started; only such a child, while it still runs, is
// ever asked to end. A child that has ended is reaped at the next look, so its process id
// is never mistaken for another program's that got the same number later.
#include <string>
#include <vector>

#include "platform/export.hpp"

namespace drom::platform {

class DROM_PLATFORM_API ChildProcesses {
 public:
  ChildProcesses() = default;
  ChildProcesses(const ChildProcesses&) = delete;
  ChildProcesses& operator=(const ChildProcesses&) = delete;

  // Starts `path` with `args` (args[0] is its name for itself); its process id, or 0 with
  // `error` set when it could not be started.
  int start(const std::string& path, const std::vector<std::string>& args, int& error);

  // True when `pid` is a child started here that has not ended yet.
  bool running(int pid);

  // Asks a running child of ours to end (SIGTERM); false, and nothing sent, for any other id.
  bool request_close(int pid);

  // Reaps every child that has ended, so none stays behind as a zombie while the host
  // runs (a host calls it from time to time, the IDE from its 500 ms timer).
  void reap_ended();

 private:
  std::vector<int> children_;  // started here and not yet seen to end
};

}  // namespace drom::platform
