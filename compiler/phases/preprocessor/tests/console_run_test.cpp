// The console compiler keeps the macro-expansion file with option e.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tests/support/scratch_dir_test.hpp"

namespace console_run_test {

namespace fs = std::filesystem;

TEST(PreprocessorConsole, OptionEKeepsTheExpansionBesideTheSource) {
  const drom::test_support::ScopedWorkDir scratch;
  fs::create_directories("work");
  std::ofstream("work/x.pld") << "NAME x;\nPIN 2 = a;\n";
  const std::string shared = DROM_SHARED_DIR;
  // The order matters: both runs share one directory, so an expansion file kept by "-eu" would
  // still be there when a later "-u" run is checked for having none.
  for (const char* flags : {"-u", "-eu"}) {
    SCOPED_TRACE(flags);
    std::string command =
        "env -u LIBDROM " + shared + "/drom " + flags + " " + shared + "/drom.dl syn16a work/x.pld";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buffer[512];
    // Reads up to end of file before pclose, so the child is not cut off while still writing, and
    // its whole output is there for the failure messages.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    int status = ::pclose(pipe);
    EXPECT_EQ(WEXITSTATUS(status), 0) << out;
    EXPECT_NE(out.find("dromx\n"), std::string::npos) << out;
    EXPECT_EQ(fs::exists("work/x.mx"), std::string(flags) == "-eu");
  }
}

}  // namespace console_run_test
