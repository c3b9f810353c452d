// The command lines of drom and tvax, read and acted on in memory with a stand-in kernel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "frontends/compiler_cli.hpp"
#include "frontends/simulator_cli.hpp"

namespace drom::frontends {
namespace frontends_test {

using Words = std::vector<std::string>;

// What a program run in memory did.
struct Outcome {
  // The -1 here and in argc marks a value not yet set; argc keeps it when the kernel is not
  // reached.
  int status = -1;
  std::string out;
  bool kernel_called = false;
  int argc = -1;
  Words vector;  // the words the kernel saw, up to the null entry
};

// Captures what a program writes to its stream.
class Capture {
 public:
  // The stream keeps the addresses of buffer_ and size_ and updates both as it is flushed or
  // closed, so a Capture must stay where it was built.
  Capture() : file_(open_memstream(&buffer_, &size_)) {}
  ~Capture() {
    // Closing comes first because it can still write to the buffer; the buffer then belongs to the
    // caller of open_memstream and has to be freed.
    if (file_ != nullptr) std::fclose(file_);
    std::free(buffer_);
  }
  std::FILE* file() { return file_; }
  std::string text() {
    // Without the flush, buffer_ and size_ may lag behind what was written. The returned string is
    // a copy and outlives the Capture.
    std::fflush(file_);
    return std::string(buffer_, size_);
  }

 private:
  // Both must stay declared before file_: members are initialized in declaration order, and these
  // initializers would otherwise run after open_memstream had received the addresses.
  char* buffer_ = nullptr;
  std::size_t size_ = 0;
  std::FILE* file_;
};

// A kernel that records its vector and answers `result` (nullopt: it could not be loaded).
KernelCall recording_kernel(Outcome& outcome, std::optional<int> result) {
  // The outcome is held by reference, so it has to outlive the returned call; the result is copied
  // in.
  return [&outcome, result](ArgumentVector& args) -> std::optional<int> {
    outcome.kernel_called = true;
    outcome.argc = args.argc();
    // Runs to the null entry instead of stopping at argc, so the uncounted following words are
    // recorded as well. The copies stay valid after the vector is gone.
    for (char** p = args.argv(); *p != nullptr; ++p) outcome.vector.emplace_back(*p);
    return result;
  };
}

Outcome run_drom(const Words& args, const char* libdrom, std::optional<int> result = 0) {
  Outcome outcome;
  Capture out;
  outcome.status = cli_main(args, libdrom, out.file(), recording_kernel(outcome, result));
  // Taken while `out` still exists, since its destructor frees the text.
  outcome.out = out.text();
  return outcome;
}

// Same steps as run_drom, through the simulator's entry point. `{"tvax", "-jl", "x"}` with
// "env.dl" gives status 0, argc 7 and nine recorded words.
Outcome run_tvax(const Words& args, const char* libdrom, std::optional<int> result = 0) {
  Outcome outcome;
  Capture out;
  outcome.status = sim_cli_main(args, libdrom, out.file(), recording_kernel(outcome, result));
  outcome.out = out.text();
  return outcome;
}

// Spelled out instead of using the constant the front ends print, so a change of wording or of the
// trailing spaces fails the tests.
const char* const kMissingLibdrom =
    "            Unable to read environment variable: LIBDROM  \n"
    "  Please set this variable to point to the directory where the DROM.DL file \n"
    "  is installed or specify the library with the -u flag. \n"
    "         (e.g. drom -xu c:\\dromstudio\\drom.dl design). \n";

// ---- drom --------------------------------------------------------------------------

TEST(CompilerFlags, CollectsLettersAndReportsRefusedOnes) {
  // Letters and messages are checked apart because a refused letter can still be collected. In
  // `kq`, q is reported as no partner for k and then stored as a plain letter, leaving "kq"; in
  // `kv`, v is refused in both roles, which gives two messages and leaves "k".
  struct Case {
    Words words;  // option words without their '-'
    const char* letters;
    const char* messages;
    bool use_library;
  } cases[] = {
      {{"w"}, "s", "", false},
      {{"v"}, "", "Unknown flag v\n", false},
      {{"kq"}, "kq", "Unknown flag q\n", false},  // q is then read as a letter of its own
      {{"jxf"}, "jxf", "", false},
      {{"JXF"}, "jxf", "", false},
      {{"abcdefghilnopqrstxy"}, "abcdefghilnopqrstxy", "", false},
      {{"kBkdKsKX"}, "kbkdkskx", "", false},
      {{"zQzx"}, "zqzx", "", false},
      {{"za"}, "za", "Unknown flag za\n", false},
      {{"kv"}, "k", "Unknown flag v\nUnknown flag v\n", false},  // v refused twice, then the word ends
      {{"k"}, "k", "Unknown flag \n", false},
      {{"m4"}, "m4", "", false},
      {{"mQx"}, "mQx", "", false},  // the level is taken as written
      {{"m"}, "m", "", false},
      {{"j1x"}, "j", "Unknown flag 1\n", false},  // the rest of the word is ignored
      {{"a-b", "c"}, "ac", "Unknown flag -\n", false},
      {{"ju"}, "j", "", true},
      {{"u", "x"}, "x", "", false},  // u counts only in the last option word
      {{""}, "", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.words));
    CompilerCommand command;
    // All words of a case go into the same command, so letters add up (`a-b` then `c` gives "ac")
    // while the u flag shows the last word's state.
    for (const std::string& w : c.words) cli_parse_flags(w, command);
    EXPECT_EQ(command.letters, c.letters);
    EXPECT_EQ(command.messages, c.messages);
    EXPECT_EQ(command.use_library, c.use_library);
  }
}

TEST(CompilerArgs, PlacesLibraryDeviceAndSource) {
  // What remains after the library decides whether there is a device: `lib.dl x.pld` under u
  // leaves one word, the source, while `lib.dl g22v10 x.pld` leaves two, device and source.
  struct Case {
    Words words;
    std::optional<std::string> library;
    const char* device;  // null: no device
    const char* source;
  } cases[] = {
      {{"-u", "lib.dl", "g22v10", "x.pld"}, "lib.dl", "g22v10", "x.pld"},
      {{"-u", "lib.dl", "x.pld"}, "lib.dl", nullptr, "x.pld"},
      {{"-u", "Lib.DL", "G22V10", "X.PLD"}, "Lib.DL", "g22v10", "X.PLD"},  // only the device is lowered
      {{"-u", "lib.dl", "a", "b", "c"}, "lib.dl", "a", "b"},               // later positionals ignored
      {{"-u", "x.pld"}, std::nullopt, nullptr, ""},                        // u needs two positionals
      {{"G22V10", "x.pld"}, std::nullopt, "g22v10", "x.pld"},
      {{"x.pld", "-a"}, std::nullopt, nullptr, "x.pld"},
      {{"-a"}, std::nullopt, nullptr, ""},
      // The second option word takes the u back: the three positionals read as device, source.
      {{"-u", "lib.dl", "-x", "g22v10", "x.pld"}, std::nullopt, "lib.dl", "g22v10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.words));
    CompilerCommand command = cli_parse_args(c.words);
    EXPECT_EQ(command.library, c.library);
    // A null device in the table stands for two expectations: the flag is false and the text is
    // empty.
    EXPECT_EQ(command.device_given, c.device != nullptr);
    EXPECT_EQ(command.device, c.device != nullptr ? c.device : "");
    EXPECT_EQ(command.source, c.source);
  }
}

TEST(CompilerMain, RunsTheKernelWithTheVectorAndReportsItsResult) {
  // The vector column holds three words more than argc: the two "&" and the empty word follow the
  // counted ones. A device raises argc from 4 to 5.
  struct Case {
    Words args;
    const char* libdrom;
    std::optional<int> result;
    int argc;
    Words vector;
    std::string out;
    int status;
  } cases[] = {
      {{"drom", "-w", "x.pld"},
       "env.dl",
       0,
       4,
       {"Dromk", "-svu", "env.dl", "x.pld", "&", "&", ""},
       "Normal exit\nError Code = 0\n\n",
       0},
      {{"drom", "-v", "x.pld"},
       "env.dl",
       0,
       4,
       {"Dromk", "-vu", "env.dl", "x.pld", "&", "&", ""},
       "Unknown flag v\nNormal exit\nError Code = 0\n\n",
       0},
      {{"drom", "-kq", "x.pld"},
       "env.dl",
       1,
       4,
       {"Dromk", "-kqvu", "env.dl", "x.pld", "&", "&", ""},
       "Unknown flag q\nNormal exit\nError Code = 1\n\n",
       1},
      {{"drom", "-u", "lib.dl", "G22V10", "x.pld"},
       nullptr,
       0,
       5,
       {"Dromk", "-vu", "lib.dl", "g22v10", "x.pld", "&", "&", ""},
       "Normal exit\nError Code = 0\n\n",
       0},
      {{"drom", "-ju", "lib.dl", "x.pld"},
       "env.dl",
       1,
       4,  // the u library wins over LIBDROM
       {"Dromk", "-jvu", "lib.dl", "x.pld", "&", "&", ""},
       "Normal exit\nError Code = 1\n\n",
       1},
      {{"drom", "-a", "22v10", "x.pld"},
       "env.dl",
       0,
       5,
       {"Dromk", "-avu", "env.dl", "22v10", "x.pld", "&", "&", ""},
       "Normal exit\nError Code = 0\n\n",
       0},
      // A result that is no exit status still ends as a failure.
      {{"drom", "-a", "x.pld"},
       "env.dl",
       256,
       4,
       {"Dromk", "-avu", "env.dl", "x.pld", "&", "&", ""},
       "Normal exit\nError Code = 256\n\n",
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    Outcome o = run_drom(c.args, c.libdrom, c.result);
    // Stops the test here, since the comparisons below mean nothing if no vector was recorded.
    ASSERT_TRUE(o.kernel_called);
    EXPECT_EQ(o.argc, c.argc);
    EXPECT_EQ(o.vector, c.vector);
    // "Normal exit" is expected for any result the kernel gives, even 1 or 256. The text shows 256
    // as it is, while the status becomes 1, because a process status keeps just the low eight bits
    // and 256 would end as 0.
    EXPECT_EQ(o.out, c.out);
    EXPECT_EQ(o.status, c.status);
  }
}

TEST(CompilerMain, RefusesToRunWithoutLibraryOrSource) {
  // Built from cli_usage(), so these cases check which text is printed; the wording is compared
  // with literals in program_test.cpp.
  const std::string missing_input = "Missing input file name\n\n" + cli_usage();
  struct Case {
    // A u still in force makes an unset LIBDROM harmless, so `drom -u` gets as far as the missing
    // source. Once a later option word takes the u back, the unset variable is reported instead.
    Words args;
    const char* libdrom;
    std::string out;
    int status;
  } cases[] = {
      {{"drom"}, "env.dl", cli_usage(), 0},
      {{"drom"}, nullptr, cli_usage(), 0},
      {{"drom", "-a", "x.pld"}, nullptr, kMissingLibdrom, 1},
      {{"drom", "-v", "x.pld"}, nullptr, std::string("Unknown flag v\n") + kMissingLibdrom, 1},
      {{"drom", "-u", "lib.dl", "-a", "x.pld"}, nullptr, kMissingLibdrom, 1},  // u taken back
      {{"drom", "x.pld"}, "env.dl", missing_input, 1},                         // a lone word is not enough
      {{"drom", "-a"}, "env.dl", missing_input, 1},
      {{"drom", "-a", "-x"}, "env.dl", missing_input, 1},
      {{"drom", "-u", "x.pld"}, "env.dl", missing_input, 1},  // the one positional is the library
      {{"drom", "-u"}, nullptr, missing_input, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    // The kernel would answer 0 by default, so a row expecting 1 also fails on its status if the
    // kernel is reached by mistake.
    Outcome o = run_drom(c.args, c.libdrom);
    EXPECT_FALSE(o.kernel_called);
    EXPECT_EQ(o.out, c.out);
    EXPECT_EQ(o.status, c.status);
  }
}

TEST(CompilerMain, KernelThatCannotBeCalledFailsWithoutNormalExit) {
  Outcome o = run_drom({"drom", "-a", "x.pld"}, "env.dl", std::nullopt);
  // The recording kernel is entered and then answers nullopt, as a loader does after a failed
  // load. Its report would go to another stream, so nothing is expected in `out`.
  EXPECT_TRUE(o.kernel_called);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.status, 1);
}

// ---- tvax --------------------------------------------------------------------------

TEST(SimulatorArgs, CollectsLettersAndPlacesLibraryAndSource) {
  // With usage set, library and source stay empty because parsing returns before placing them. In
  // `-u lib.dl -j x` the second option word clears u, which leaves two positionals where one is
  // allowed.
  struct Case {
    Words words;
    const char* letters;
    const char* messages;
    bool usage;
    std::optional<std::string> library;
    const char* source;
  } cases[] = {
      {{"-jl", "x"}, "jl", "", false, std::nullopt, "x"},
      {{"-JNL", "x"}, "jnl", "", false, std::nullopt, "x"},
      {{"-u", "lib.dl", "x"}, "", "", false, "lib.dl", "x"},
      {{"-u", "lib.dl", "x", "y"}, "", "", true, std::nullopt, ""},
      {{"a", "b"}, "", "", true, std::nullopt, ""},
      {{"-x", "a"}, "", "Unknown flag x\n", false, std::nullopt, "a"},
      {{"-jqn", "a"}, "j", "Unknown flag q\n", false, std::nullopt, "a"},  // rest of the word ignored
      {{"-w", "a"}, "", "Unknown flag w\n", false, std::nullopt, "a"},     // no w in the simulator
      {{"-u", "x"}, "", "", false, std::nullopt, ""},
      {{"-u", "lib.dl", "-j", "x"}, "j", "", true, std::nullopt, ""},  // u taken back
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.words));
    SimulatorCommand command = sim_cli_parse_args(c.words);
    EXPECT_EQ(command.letters, c.letters);
    EXPECT_EQ(command.messages, c.messages);
    EXPECT_EQ(command.show_usage, c.usage);
    EXPECT_EQ(command.library, c.library);
    EXPECT_EQ(command.source, c.source);
  }
}

// Unlike drom, tvax adds no closing lines, so `out` holds just the flag messages.
TEST(SimulatorMain, RunsTheKernelAndExitsWithItsResult) {
  struct Case {
    Words args;
    const char* libdrom;
    int result;
    Words vector;
    std::string out;
  } cases[] = {
      {{"tvax", "-jl", "x"}, "env.dl", 0, {"Tvaxk", "env.dl", "&", "x", "&", "x", "-jlvu", "&", "&"}, ""},
      {{"tvax", "-jl", "x"}, "env.dl", 1, {"Tvaxk", "env.dl", "&", "x", "&", "x", "-jlvu", "&", "&"}, ""},
      {{"tvax", "-u", "lib.dl", "x"},
       nullptr,
       1,
       {"Tvaxk", "lib.dl", "&", "x", "&", "x", "-vu", "&", "&"},
       ""},
      {{"tvax", "-x", "a"},
       "env.dl",
       0,
       {"Tvaxk", "env.dl", "&", "a", "&", "a", "-vu", "&", "&"},
       "Unknown flag x\n"},
  };
  for (const Case& c : cases) {
    // The first two rows differ in their result alone, so the trace names it too.
    SCOPED_TRACE(::testing::PrintToString(c.args) + " result " + std::to_string(c.result));
    Outcome o = run_tvax(c.args, c.libdrom, c.result);
    ASSERT_TRUE(o.kernel_called);
    // The source is passed twice and each copy has an "&" before it, which makes seven counted
    // words; the last two "&" are not counted.
    EXPECT_EQ(o.argc, 7);
    EXPECT_EQ(o.vector, c.vector);
    EXPECT_EQ(o.out, c.out);
    // The rows use 0 and 1, which pass through exit_status_of unchanged.
    EXPECT_EQ(o.status, c.result);
  }
}

TEST(SimulatorMain, FailuresAreNotSuccess) {
  const std::string usage = sim_cli_usage();
  const std::string missing_input = "Missing input file name\n\n" + usage;
  // The same usage text ends with 0 for a bare `tvax` but with 1 for `tvax a b`, where it is an
  // error. A flag message comes before it, as in the `-q` row.
  struct Case {
    Words args;
    const char* libdrom;
    // For a refused row the 0 is a trap: if the kernel were reached, the status would be 0 where 1
    // is expected.
    std::optional<int> result;  // what the kernel answers, if it is reached
    std::string out;
    int status;
  } cases[] = {
      {{"tvax"}, nullptr, 0, usage, 0},
      {{"tvax", "-j", "x"}, nullptr, 0, kMissingLibdrom, 1},
      {{"tvax", "x"}, "env.dl", 0, missing_input, 1},
      {{"tvax", "-j", "-l"}, "env.dl", 0, missing_input, 1},
      {{"tvax", "-u", "lib.dl", "x", "y"}, nullptr, 0, usage, 1},
      {{"tvax", "a", "b"}, "env.dl", 0, usage, 1},
      {{"tvax", "-q", "a", "b"}, "env.dl", 0, "Unknown flag q\n" + usage, 1},
      {{"tvax", "-j", "x"}, "env.dl", std::nullopt, "", 1},  // kernel not loadable
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    Outcome o = run_tvax(c.args, c.libdrom, c.result);
    EXPECT_EQ(o.out, c.out);
    EXPECT_EQ(o.status, c.status);
  }
}

}  // namespace frontends_test
}  // namespace drom::frontends
