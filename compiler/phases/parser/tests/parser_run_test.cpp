// Whole calls of the parser phase through the library's entry, as the kernel makes them,
// in a scratch directory with the shipped device library: the first hand-over file is
// read and deleted, DB is written only after a run without errors, the listing lies
// beside the source.
#include "compiler/phases/parser/parser_run.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "compiler/common/entries.h"
#include "compiler/common/intermediate_file.hpp"
#include "platform/dynamic_library.hpp"
#include "tests/support/program_runner.hpp"

namespace drom::parser {
namespace parser_run_test {

namespace fs = std::filesystem;

const std::string kLibrary = std::string(DROM_SHARED_DIR) + "/drom.dl";

struct EntryRun {
  int result;
  std::string out;
};

// Gives each test its own current directory, because the phase finds DA000042 and DB000042 by
// names relative to it. The source work/x.pld is never created: the parser reads the DA text, and
// the path serves to place the listing and to name the source in messages.
class ParserRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = fs::current_path();
    // Process id and test name together keep tests apart that run at the same time in several
    // processes; the removal below clears what a killed run may have left under the same name.
    dir_ = fs::temp_directory_path() / ("parser_run_test_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "work");
    fs::current_path(dir_);
  }
  void TearDown() override {
    // Steps out before deleting, or the process would stay in a removed directory where later
    // relative paths fail.
    fs::current_path(old_);
    fs::remove_all(dir_);
  }

  // The digits must match the run number in na[3].
  static void write_da(const std::string& text) { std::ofstream("DA000042", std::ios::binary) << text; }

  // na as the kernel builds it.
  static EntryRun call(const std::string& device, const std::string& letters,
                       const std::string& library = kLibrary, int argc = 9) {
    std::string error;
    // Opened on the first call and kept for the later ones in this process, so an error text is
    // filled in only once.
    static auto lib = platform::DynamicLibrary::open(std::string(DROM_SHARED_DIR) + "/libdroma.so", error);
    EXPECT_NE(lib, nullptr) << error;
    // ASSERT_NE cannot be used in a function that returns a value, hence the early return; -1
    // matches no result that the tests expect.
    if (lib == nullptr) return {-1, error};
    auto proc = lib->entry<drom_phase_proc>("DromaProc");
    std::vector<std::string> na = {"droma", "", library, "000042", device, "work/x.pld", letters, "", "&"};
    // These pointers refer into the strings of na, which must not change or grow from here on. The
    // closing null is not counted in argc: nine words, argc 9.
    std::vector<char*> argv;
    for (std::string& s : na) argv.push_back(s.data());
    argv.push_back(nullptr);
    // Text still in the stdio buffer could otherwise end up in the capture; the flush after the
    // call brings in the last text of the phase.
    std::fflush(stdout);
    ::testing::internal::CaptureStdout();
    const int result = proc(0, 0, argc, argv.data());
    std::fflush(stdout);
    return {result, ::testing::internal::GetCapturedStdout()};
  }

  // Every file left in the scratch directory, the source's directory apart.
  static std::vector<std::string> files() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(".")) {
      if (e.is_regular_file()) names.push_back(e.path().filename().string());
    }
    // The order of a directory walk is unspecified, and the tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path old_;
  fs::path dir_;
};

TEST_F(ParserRunTest, ReadsAndDeletesTheTextAndWritesTheDesign) {
  for (const char* device : {"syn16a", "virtual"}) {
    SCOPED_TRACE(device);
    write_da("NAME x;\nPIN 2 = a;\n");
    const EntryRun run = call(device, "&");
    EXPECT_EQ(run.result, 0) << run.out;
    EXPECT_EQ(files(), std::vector<std::string>{"DB000042"});
    const common::DbFile db = common::read_db_file(test_support::read_text("DB000042"));
    ASSERT_EQ(db.groups.size(), 1u);
    EXPECT_EQ(db.groups[0].header.device.name(), device);
    // The text follows the minimization level: ":" without an m letter, "." with m3 in the listing
    // test.
    EXPECT_EQ(db.groups[0].header.text, ":");
    // nsym also counts the two constants and the end-of-table record, but the symbols read back
    // lack that record. A table with one pin has nsym 4 and 2 + 4 - 3 = 3 symbols.
    EXPECT_EQ(db.groups[0].symbols.size(), 2u + db.groups[0].header.nsym - 3u);
    // The second device must be seen to write its own DB.
    fs::remove("DB000042");
  }
}

TEST_F(ParserRunTest, ListingBesideTheSourceWithOptionL) {
  write_da("NAME x;\nPIN 2 = a;\n");
  const EntryRun run = call("syn16a", "lm3");
  EXPECT_EQ(run.result, 0) << run.out;
  const std::string listing = test_support::read_text("work/x.lst");
  EXPECT_EQ(listing.rfind("LISTING FOR LOGIC DESCRIPTION FILE: x.pld", 0), 0u) << listing;
  EXPECT_NE(listing.find("  1:NAME x;\n  2:PIN 2 = a;\n"), std::string::npos) << listing;
  const common::DbFile db = common::read_db_file(test_support::read_text("DB000042"));
  EXPECT_EQ(db.groups[0].header.text, ".");  // m3
  EXPECT_FALSE(fs::exists("DA000042"));
}

struct FailureCase {
  const char* label;
  const char* device;
  const char* letters;
  std::string library;
  const char* message;
};

// An empty list of files means that DA is deleted even when the options or the device are refused.
// The listing lies in work, which the list leaves out; only the last row has the letter l, so the
// listing read after the loop is from that run.
TEST_F(ParserRunTest, FailuresLeaveNoHandOverFile) {
  const std::vector<FailureCase> cases = {
      {"device not in library", "nodev", "&", kLibrary, "[0006da] device not in library:  nodev\n"},
      {"no device", "&", "&", kLibrary, "[0038da] target device not specified\n"},
      {"library missing", "syn16a", "&", "missing.dl", "[0001da] could not open:  missing.dl\n"},
      {"bad minimization level", "syn16a", "m7", kLibrary, "[0031da] invalid minimization level:  7\n"},
      {"m at the end", "syn16a", "lm", kLibrary, "[0031da] invalid minimization level:  \n"},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.label);
    write_da("NAME x;\n");
    const EntryRun run = call(c.device, c.letters, c.library);
    EXPECT_EQ(run.result, 1);
    EXPECT_NE(run.out.find(c.message), std::string::npos) << run.out;
    EXPECT_EQ(files(), std::vector<std::string>{});
  }
  // The listing keeps what was reported.
  EXPECT_NE(test_support::read_text("work/x.lst").find("[0031da] invalid minimization level:  \n"),
            std::string::npos);
}

// The intermediate file counts a group's symbols, with the two constants and the
// end-of-table record, in 16 bits: 65,533 pins make a table of 65,536, which is refused
// with the count named, and no DB is left (a table of 65,535 is written; the case is left
// out of the suite for its time under the sanitizers).
TEST_F(ParserRunTest, AGroupHoldsAtMost65535Symbols) {
  // The table has three entries more than there are pins, so a row with 65,532 pins and result 0
  // would take the branch that reads the DB back.
  struct Case {
    int pins;
    int result;
    const char* message;
  };
  const std::vector<Case> cases = {
      {65533, 1, "[0015da] out of memory:  symbol table: group x has 65536 symbols, at most 65535\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pins);
    // Pins count from 1 but names from a0: 65,533 pins need a0 to a65532 for both ranges to have
    // the same length.
    const std::string last = std::to_string(c.pins - 1);
    write_da("NAME x;\nPIN [1.." + std::to_string(c.pins) + "] = [a0.." + last + "];\n");
    const EntryRun run = call("virtual", "&");
    EXPECT_EQ(run.result, c.result) << run.out;
    if (c.result == 0) {
      ASSERT_EQ(files(), std::vector<std::string>{"DB000042"});
      const common::DbFile db = common::read_db_file(test_support::read_text("DB000042"));
      EXPECT_EQ(db.groups[0].header.nsym, 65535u);
      fs::remove("DB000042");
    } else {
      EXPECT_NE(run.out.find(c.message), std::string::npos) << run.out;
      EXPECT_EQ(files(), std::vector<std::string>{});
    }
  }
}

TEST_F(ParserRunTest, MissingTextAndShortCalls) {
  // Must come before write_da, since it needs DA to be absent.
  EntryRun run = call("syn16a", "&");
  EXPECT_EQ(run.result, 1);
  EXPECT_NE(run.out.find("[0001da] could not open:  DA000042\n"), std::string::npos) << run.out;
  write_da("NAME x;\n");
  // argv still holds all nine words and only the count says 2. The call ends before DA is touched,
  // so the file stays, unlike after the other failures.
  run = call("syn16a", "&", kLibrary, 2);
  EXPECT_EQ(run.result, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(files(), std::vector<std::string>{"DA000042"});
}

TEST_F(ParserRunTest, QFormNamesTheSourceForAnIde) {
  write_da("NAME x;\n");
  const EntryRun run = call("syn16a", "qm9");
  EXPECT_EQ(run.result, 1);
  EXPECT_NE(run.out.find("x.pld(1) : Error [0031da] :"), std::string::npos) << run.out;
}

// Errors of the writing step (here an input that is never declared) end the run with 1 and
// no DB, even though the design itself could be written.
TEST_F(ParserRunTest, ErrorsWhileWritingKeepTheDesignBack) {
  write_da("NAME x;\n");
  std::vector<std::string> na = {"droma", "", kLibrary, "000042", "syn16a", "work/x.pld", "&", "", "&"};
  std::vector<char*> argv;
  for (std::string& s : na) argv.push_back(s.data());
  argv.push_back(nullptr);
  ParserRunHooks hooks = default_parser_hooks();
  // Runs between parsing and writing, and adds an output y whose equation refers to x, a symbol
  // with neither a declaration nor an equation. The text itself parses without errors, so the
  // failure can come only from the writing step.
  hooks.after_parse = [](ParseContext& c) {
    const int y = c.symbols.find_or_create("y");
    const int x = c.symbols.find_or_create("x");
    // Taken after both symbols exist, so that no later creation can move the entry behind the
    // reference.
    Symbol& s = c.symbols.symbol(y);
    s.type = kPinVariable;
    s.flags = kLhsv;
    s.has_equation = true;
    Token ref;
    ref.code = kWord;
    ref.flags = kTokenSymbol;
    ref.symbol = x;
    s.equation.push_back(ref);
  };
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  int result = 0;
  {
    ParserMessages messages(out);
    // Called directly rather than through the library's entry, which takes no hooks; the messages
    // go to the temporary file instead of stdout.
    result = run_parser(messages, 9, argv.data(), hooks);
  }
  std::rewind(out);
  std::string text(4096, '\0');
  // Cuts the buffer to the bytes read; output beyond 4096 bytes would not be seen.
  text.resize(std::fread(text.data(), 1, text.size(), out));
  std::fclose(out);
  EXPECT_EQ(result, 1);
  EXPECT_NE(text.find("[0018da] intermediate var not assigned an expression:  x\n"), std::string::npos)
      << text;
  EXPECT_EQ(files(), std::vector<std::string>{});
}

TEST(ParserOptions, LettersAreReadLeftToRight) {
  struct Case {
    const char* letters;
    int demorgan;
    int min_level;
    bool listing;
    std::vector<std::string> errors;
  };
  // k and z each take the next letter with them, so the l in "klm2" and "zlm" starts no listing.
  // An unknown letter after k gives 0 without an error. A bad level keeps the default 1 and
  // reports the rest of the letters, yet reading goes on: "m7l" reports "7l" and still turns the
  // listing on. Of two valid levels the last one counts.
  const std::vector<Case> cases = {
      {"kd", 1, 1, false, {}},     {"kb", 2, 1, false, {}},    {"kx", 0, 1, false, {}},
      {"klm2", 0, 2, false, {}},  // k takes the l
      {"m7l", 0, 1, true, {"7l"}}, {"zlm", 0, 1, false, {""}}, {"m4m0", 0, 0, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.letters);
    const ParsedOptions parsed = parse_parser_options(c.letters);
    EXPECT_EQ(parsed.options.demorgan, c.demorgan);
    EXPECT_EQ(parsed.options.min_level, c.min_level);
    EXPECT_EQ(parsed.options.listing, c.listing);
    std::vector<std::string> errors;
    for (const OptionError& e : parsed.errors) errors.push_back(e.item);
    EXPECT_EQ(errors, c.errors);
  }
}

}  // namespace parser_run_test
}  // namespace drom::parser
