// The simulator command line: option letters, positional words, the library and the
// run number, as the engine receives them.
#include "simulator/kernel/sim_options.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "simulator/kernel/tests/sim_kernel_test_support.hpp"
#include "tests/support/program_runner.hpp"

namespace drom::sim_kernel {
namespace sim_options_test {

using testing_support::engines;
using testing_support::run_command_line;
using testing_support::ScopedWorkDir;

// "@" in a word or an expected call stands for the test library's path.
std::string with_library(std::string text, const std::string& library) {
  // The search resumes behind the inserted path, so an "@" inside the path itself is not expanded
  // again, which would never end. With a 10-character path and "@" at 2, the next search starts at
  // 12.
  for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + library.size()))
    text.replace(at, 1, library);
  return text;
}

// Each row is run through the command-line form on the fakes, and the recorded call is compared
// whole, so a letter or word landing in the wrong field fails the row.
TEST(SimOptions, CommandLinesReachTheEngineAsNa) {
  struct Case {
    const char* what;
    std::vector<std::string> words;  // after the program word
    // The fields are laid out as in FakeEngines::calls, with "&" where the words gave nothing: "-u
    // @ x" names neither device nor letters, so both fields hold "&".
    const char* call;                // "" when no engine runs
    const char* message;             // a line the output holds, "" for none
    // The usage case expects 0 although no engine runs; the invalid flag expects 1.
    int result;
  } cases[] = {
      {"the console's form: library, \"&\", source",
       {"@", "&", "x", "&", "x", "-lvu"},
       "tvaxa|&|@|000000|&|x|l|&|9",
       "",
       0},
      {"device word lowered", {"-ju", "@", "G16", "x"}, "tvaxa|&|@|000000|g16|x|j|&|9", "", 0},
      {"library and source only", {"-u", "@", "x"}, "tvaxa|&|@|000000|&|x|&|&|9", "", 0},
      {"capital J is j; letters gather over words",
       {"-Jl", "-wnud", "@", "x"},
       "tvaxa|&|@|000000|&|x|jlwn|&|9",
       "",
       0},
      {"v and d are not handed on", {"-vdu", "@", "x"}, "tvaxa|&|@|000000|&|x|&|&|9", "", 0},
      {"j with x: x alone is named", {"-jxl", "-u", "@", "x"}, "", "[0007sk] invalid flag:  x\n", 1},
      {"u not in the last word: library from LIBDROM",
       {"-u", "-l", "g16", "x"},
       "tvaxa|&|@|000000|g16|x|l|&|9",
       "",
       0},
      {"without u one word is the source", {"x"}, "tvaxa|&|@|000000|&|x|&|&|9", "", 0},
      {"the device comes first without u", {"vdev", "x"}, "kvaxa|&|@|000000|vdev|x|&|&|9", "", 0},
      {"too few words: the usage", {"-u", "@"}, "", "usage: tvax [-flags] [library] [device] source\n", 0},
  };
  ScopedWorkDir dir;
  const std::string library = testing_support::write_test_library(dir.path());
  testing_support::write_absolute_file(dir.path() / "x.abs", "g16");
  // The rows without u in their last option word find the library here, at the same path that "@"
  // expands to.
  test_support::ScopedEnv env("LIBDROM", library.c_str());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The fakes are shared by all runs and their calls add up; without this reset the second row
    // would see two calls and fail the one-element comparison.
    engines() = {};
    std::vector<std::string> words = {"Tvaxk"};
    for (const std::string& w : c.words) words.push_back(with_library(w, library));
    auto [result, out] = run_command_line(words);
    EXPECT_EQ(result, c.result) << out;
    // An empty call needs its own branch: a list holding one empty string is not equal to an empty
    // list.
    if (*c.call == '\0') {
      EXPECT_TRUE(engines().calls.empty());
    } else {
      EXPECT_EQ(engines().calls, std::vector<std::string>{with_library(c.call, library)});
    }
    // An empty message is found at position 0, so rows that expect no text pass here.
    EXPECT_NE(out.find(c.message), std::string::npos) << out;
  }
}

TEST(SimOptions, LibraryFromTheEnvironment) {
  ScopedWorkDir dir;
  testing_support::write_absolute_file(dir.path() / "x.abs", "g16");
  struct Case {
    // Null stands for an unset variable.
    const char* libdrom;
    const char* message;
  } cases[] = {
      {nullptr, "[0004sk] could not find LIBDROM in ENVIRONMENT\n"},
      {"/no/such/drom.dl", "[0001sk] could not open:  /no/such/drom.dl\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.libdrom ? c.libdrom : "unset");
    test_support::ScopedEnv env("LIBDROM", c.libdrom);
    engines() = {};
    // Without u the library can come only from LIBDROM, so both rows fail before an engine is
    // called.
    auto [result, out] = run_command_line({"Tvaxk", "-l", "x"});
    EXPECT_EQ(result, 1);
    EXPECT_NE(out.find(c.message), std::string::npos) << out;
    EXPECT_NE(out.find("Total time: "), std::string::npos) << out;
    EXPECT_TRUE(engines().calls.empty());
  }
}

TEST(SimOptions, RunNumberHasSixDigitsAtLeast) {
  ScopedWorkDir dir;
  const std::string library = testing_support::write_test_library(dir.path());
  testing_support::write_absolute_file(dir.path() / "x.abs", "g16");
  // 42 is filled with zeros to six digits, while 1234567 already has seven and must not be cut.
  for (auto [number, text] : {std::pair{42, "000042"}, {1234567, "1234567"}}) {
    engines() = {};
    auto [result, out] = run_command_line({"Tvaxk", "-u", library, "x"}, number);
    EXPECT_EQ(result, 0) << out;
    // This must stop the test on failure, since calls[0] is read next.
    ASSERT_EQ(engines().calls.size(), 1u);
    // The bars on both sides make the whole field match: "0000042" would not pass for "000042".
    EXPECT_NE(engines().calls[0].find(std::string("|") + text + "|"), std::string::npos)
        << engines().calls[0];
  }
}

TEST(SimOptions, UsageListsTheFlagsTwoToALine) {
  std::FILE* out = std::tmpfile();
  kernel_usage(out);
  // A stream that was written must be repositioned before it is read, and the text is wanted from
  // its start.
  std::rewind(out);
  std::string text;
  // c is an int so that EOF stays distinct from every character value.
  for (int c = std::getc(out); c != EOF; c = std::getc(out)) text += static_cast<char>(c);
  std::fclose(out);
  // The comparison is exact, down to the blanks that fill the right column, even on the last line,
  // where -u has no partner.
  EXPECT_EQ(text,
            "usage: tvax [-flags] [library] [device] source\n"
            "flags:\n"
            "  -l   create listing file             -j   append test vectors to jedec file\n"
            "  -n   dnload filename=PLD filename    -d   display .SO file in waveform    \n"
            "  -w   simulate then display waveform  -v   list results to terminal        \n"
            "  -u   use specified library           \n");
}

}  // namespace sim_options_test
}  // namespace drom::sim_kernel
