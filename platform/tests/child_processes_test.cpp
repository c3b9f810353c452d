/*
 * Runs real programs through ChildProcesses and checks which process ids it counts as running and
 * agrees to close. The tests poll, because a child ends some time after its start or close
 * request. A process spawned outside the object serves as the counterexample.
 */
#include "platform/child_processes.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

extern char** environ;

namespace drom::platform {
namespace child_processes_test {

bool wait_until_gone(ChildProcesses& children, int pid) {
  // 200 rounds of 10 ms give a child about two seconds to end.
  for (int i = 0; i < 200; ++i) {
    if (!children.running(pid)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST(ChildProcesses, ClosesOnlyItsOwnRunningChildren) {
  ChildProcesses children;
  int error = 0;
  const int ours = children.start("/bin/sleep", {"sleep", "30"}, error);
  ASSERT_GT(ours, 0) << error;
  EXPECT_TRUE(children.running(ours));

  // A process this object did not start is never asked to end.
  pid_t stranger = 0;
  char* argv[] = {const_cast<char*>("sleep"), const_cast<char*>("30"), nullptr};
  ASSERT_EQ(posix_spawn(&stranger, "/bin/sleep", nullptr, nullptr, argv, environ), 0);
  EXPECT_FALSE(children.running(stranger));
  EXPECT_FALSE(children.request_close(stranger));
  EXPECT_EQ(::kill(stranger, 0), 0);  // still there

  EXPECT_TRUE(children.request_close(ours));
  // The child would sleep 30 seconds, far past the two-second poll, so its end here comes from the
  // request.
  EXPECT_TRUE(wait_until_gone(children, ours));
  // Ended and reaped: no second request goes out under its old id.
  EXPECT_FALSE(children.request_close(ours));

  ::kill(stranger, SIGKILL);
  // The test spawned this process itself, so it must also reap it.
  int status = 0;
  ::waitpid(stranger, &status, 0);
}

TEST(ChildProcesses, AChildThatEndedIsNoLongerRunning) {
  ChildProcesses children;
  int error = 0;
  const int pid = children.start("/bin/true", {"true"}, error);
  ASSERT_GT(pid, 0);
  EXPECT_TRUE(wait_until_gone(children, pid));
  EXPECT_FALSE(children.request_close(pid));
}

TEST(ChildProcesses, AMissingProgramIsNotStarted) {
  ChildProcesses children;
  int error = 0;
  // 0 stands for no child, and the cause comes back in error.
  EXPECT_EQ(children.start("/nonexistent/tool", {"tool"}, error), 0);
  EXPECT_EQ(error, ENOENT);
  EXPECT_FALSE(children.request_close(0));
}

}  // namespace child_processes_test
}  // namespace drom::platform
