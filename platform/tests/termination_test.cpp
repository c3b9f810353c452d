// A program that asked for it keeps a termination request while it waits for its child:
// the child gets the signal, ends in its own way (here a shell that writes a file from its
// trap), and the program then ends by the signal it took.
#include "platform/termination.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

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

}  // namespace termination_test
}  // namespace drom::platform
