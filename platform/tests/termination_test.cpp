// A program that asked for it keeps a termination request while it waits for its child:
// the child gets the signal, ends in its own way (here a shell that writes a file from its
// trap), and the program then ends by the signal it took.
#include "platform/termination.hpp"

#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/process.hpp"
#include "tests/support/scratch_dir_test.hpp"

namespace drom::platform {
namespace termination_test {

// The child asks its parent to end, then works until its own trap ends it (a bounded loop, so
// that it also ends when nothing passes the signal on).
const char* const kChild =
    "trap 'echo \"ended by $1\" > \"$0\"; exit 7' $1; kill -$1 $PPID; "
    "i=0; while [ $i -lt 200000 ]; do i=$((i+1)); done";

std::string read(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(TerminationDeathTest, TheChildGetsTheSignalAndTheProgramEndsByItAfterward) {
  // Forked as it is, so that the child writes where this test reads.
  GTEST_FLAG_SET(death_test_style, "fast");
  const test_support::ScratchDir dir;
  for (const auto& [signal_number, name] : {std::pair{SIGTERM, "TERM"}, std::pair{SIGHUP, "HUP"}}) {
    SCOPED_TRACE(name);
    const std::string trace = (dir / (std::string(name) + ".txt")).string();
    EXPECT_EXIT(
        {
          pass_termination_to_children();
          const ProgramResult r = run_program("/bin/sh", {"sh", "-c", kChild, trace, name});
          // The wait went on to the child's end; only then does the program end.
          if (r.exit_status != 7 || termination_taken() != signal_number) std::_Exit(1);
          end_if_termination_taken();
          std::_Exit(2);
        },
        ::testing::KilledBySignal(signal_number), "");
    EXPECT_EQ(read(trace), std::string("ended by ") + name + "\n");
  }
}

// A child that shows it runs (its process id in the file $1), then waits; asked to end, it
// notes the request in $0 and ends.
const char* const kWaitingChild =
    "trap 'kill $s 2>/dev/null; echo \"ended by TERM\" > \"$0\"; exit 7' TERM; "
    "sleep 150 & s=$!; echo $$ > \"$1.tmp\" && mv \"$1.tmp\" \"$1\"; wait $s";

// A program started by one that is then killed outright (SIGKILL, which no program can take
// or pass on) does not go on alone: it is asked to end (SIGTERM) as its starter goes, and
// ends in its own way. A child that does not end within a bound far above that is a failure.
TEST(Termination, AProgramDoesNotOutliveTheOneThatStartedIt) {
  const test_support::ScratchDir dir;
  const std::string trace = (dir / "trace.txt").string();
  const std::string started = (dir / "started").string();
  // The orphaned child becomes this process's child, so that its end can be seen.
  ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  const pid_t starter = ::fork();
  if (starter == 0) {
    run_program("/bin/sh", {"sh", "-c", kWaitingChild, trace, started});
    ::_exit(0);
  }
  bool running = false;
  while (!(running = std::filesystem::exists(started)) && ::waitpid(starter, nullptr, WNOHANG) == 0)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  if (running) ::kill(starter, SIGKILL);
  ::waitpid(starter, nullptr, 0);
  int status = 0;
  bool ended = false;
  if (running) {
    const pid_t child = std::stoi(read(started));
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!(ended = ::waitpid(child, &status, WNOHANG) == child) && std::chrono::steady_clock::now() < limit)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (!ended) {
      ::kill(child, SIGTERM);
      ::waitpid(child, nullptr, 0);
    }
  }
  ::prctl(PR_SET_CHILD_SUBREAPER, 0);
  ASSERT_TRUE(running);
  ASSERT_TRUE(ended) << "the child outlived its starter";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 7) << status;
  EXPECT_EQ(read(trace), "ended by TERM\n");
}

}  // namespace termination_test
}  // namespace drom::platform
