// The equation specification reader: the sections, sets, locals and every wiring kind of
// fixtures/eqn/*.eqn, and the failure corpus fixtures/eqn/fail/*.eqn with the exact
// messages of each file (every file has a row and every row's file exists).
#include "fitters/kit/readers/eqn_reader.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "platform/regular_file.hpp"

namespace drom::fitkit {
namespace eqn_reader_test {

namespace fs = std::filesystem;
const fs::path kFixtures = fs::path(DROM_SOURCE_DIR) / "fitters/kit/tests/fixtures/eqn";

struct Read {
  int result;
  FctPtr fct;
  std::string console;
};

Read ReadText(const std::string& text, bool verbose = false) {
  std::ostringstream console;
  KitRun run(console);
  run.FitVerbose = verbose;
  Read r;
  r.result = EqnReadSpec(run, text, r.fct);
  r.console = console.str();
  return r;
}

Read ReadFixture(const fs::path& path) {
  const std::optional<std::string> text = platform::read_regular_file(path.string());
  EXPECT_TRUE(text.has_value()) << path;
  return ReadText(text.value_or(""));
}

// Twenty-four lines "y = ;": a pair of lines reports the missing factor and the missing ';'
// (the look-ahead has read the next line by then), and the resynchronisation skips the
// second line. The 20th error prints the too-many-errors line and later ones nothing.
std::string TooManyErrors() {
  std::string out;
  for (int line = 4; line <= 20; line += 2) {
    out += "Error on line " + std::to_string(line) + " : (, ! or variable expected\n";
    out += "Error on line " + std::to_string(line) + " : ; expected\n";
  }
  return out + "Error on line 22 : (, ! or variable expected\nError on line 22 (too many errors)\n";
}

// Every failure file and the exact console output it gives.
const std::map<std::string, std::string>& FailureTable() {
  static const std::map<std::string, std::string> table = {
      {"bad_buffer", "Error on line 5 : Illegal Buffer Type : X_BUF\n"},
      {"bad_clock", "Error on line 5 : Illegal Clock Type : EDGE\n"},
      {"bad_name", "Error on line 2 : Incorrect variable near 9b\n"},
      {"bad_set", "Error on line 3 : TRUE/FALSE/DC expected\n"},
      {"constant_two", "Error on line 4 : Incorrect constant (must be 0 or 1) in expression\n"},
      {"duplicate_input", "Error on line 2 : Incorrect variable list (variable duplication)\n"},
      {"equal_operator", "Error on line 4 : EQUAL operator not allowed in expressions\n"},
      {"input_and_output", "Error on line 3 : Incorrect declarations (multiply defined variables)\n"},
      {"missing_factor", "Error on line 3 : (, ! or variable expected\nError on line 4 : ; expected\n"},
      {"missing_parenthesis", "Error on line 4 : ) expected\n"},
      {"missing_semicolon", "Error on line 4 : ; expected\n"},
      {"no_inorder", "Error on line 1 : INORDER expected - compilation aborted\n"},
      {"no_left_side",
       "Error on line 3 : Variable expected\nError on line 3 : = expected\nError on line 4 : ; expected\n"},
      {"no_outorder", "Error on line 2 : OUTORDER expected - compilation aborted\n"},
      {"second_dc_set", "Error on line 6 : Multiple definition of the DC Set of variable y\n"},
      {"second_off_set", "Error on line 5 : Multiple definition of the OFF Set of variable y\n"},
      {"second_on_set", "Error on line 5 : Multiple definition of the ON Set of variable y\n"},
      {"too_many_errors", TooManyErrors()},
      {"undefined_local", "No equation associated with local variable : t will be deleted.\n"},
  };
  return table;
}

TEST(KitEqnReader, FailureCorpus) {
  std::set<std::string> files;
  for (const auto& entry : fs::directory_iterator(kFixtures / "fail"))
    files.insert(entry.path().stem().string());
  for (const std::string& name : files) {
    SCOPED_TRACE(name);
    Read r = ReadFixture(kFixtures / "fail" / (name + ".eqn"));
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.fct, nullptr);
    EXPECT_TRUE(FailureTable().count(name)) << "no row for " << name;
    if (!FailureTable().count(name)) continue;
    EXPECT_EQ(r.console, FailureTable().at(name));
  }
  for (const auto& [name, output] : FailureTable()) EXPECT_TRUE(files.count(name)) << "no file for " << name;
}

}  // namespace eqn_reader_test
}  // namespace drom::fitkit
