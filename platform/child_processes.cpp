/*
 * Starts programs with posix_spawn and keeps their ids in children_ until waitpid no longer
 * reports them as running. The reaping happens in running(), which the closing and clean-up calls
 * go through, so merely asking about a child can drop it from the list.
 */
#include "platform/child_processes.hpp"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>

extern char** environ;

namespace drom::platform {

int ChildProcesses::start(const std::string& path, const std::vector<std::string>& args, int& error) {
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  error = posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv.data(), environ);
  if (error != 0) return 0;
  children_.push_back(pid);
  return pid;
}

bool ChildProcesses::running(int pid) {
  auto it = std::find(children_.begin(), children_.end(), pid);
  // waitpid takes zero and negative ids as groups of children, so they never reach it.
  if (pid <= 0 || it == children_.end()) return false;
  int status = 0;
  pid_t r = ::waitpid(pid, &status, WNOHANG);
  if (r == 0) return true;  // not ended: still our child, its id still ours
  children_.erase(it);      // ended (and now reaped), or not ours after all
  return false;
}

void ChildProcesses::reap_ended() {
  // Walks a copy, since running() erases from children_ and would invalidate the loop's iterators.
  const std::vector<int> started = children_;
  for (int pid : started) running(pid);
}

bool ChildProcesses::request_close(int pid) {
  if (!running(pid)) return false;
  return ::kill(pid, SIGTERM) == 0;
}

}  // namespace drom::platform
