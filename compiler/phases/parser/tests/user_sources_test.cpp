// Sources as users write them, through the preprocessor's and the parser's entries as the
// kernel calls them: a PIN or PINNODE list over many short lines reads as the same list on
// one line, and the parser's messages after it name the lines of the source; a multiplier
// whose intermediates expand past the compiler's limit compiles once its carries are nodes,
// as the limit's message advises.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/phase_call.hpp"
#include "tests/support/program_runner.hpp"
#include "tests/support/scratch_dir_test.hpp"

namespace user_sources_test {

namespace fs = std::filesystem;
using drom::test_support::PhaseRun;

const std::string kRunNumber = "000011";

struct ParseRun {
  int result = -1;
  std::string out;  // what the parser printed
  std::string db;   // the DB file it handed on, empty when none
};

// The source as x.pld in a fresh directory, through dromx and droma for `device`.
ParseRun parse(const std::string& source, const std::string& device) {
  const drom::test_support::ScratchDir scratch;
  const fs::path old = fs::current_path();
  fs::current_path(scratch.path());
  std::ofstream("x.pld", std::ios::binary) << source;
  ParseRun run;
  const PhaseRun pre = drom::test_support::call_phase(
      "libdromx.so", "DromxProc", drom::test_support::phase_args("dromx", kRunNumber, device, "x.pld", "v"));
  EXPECT_EQ(pre.result, 0) << pre.out;
  if (pre.result == 0) {
    const PhaseRun parsed = drom::test_support::call_phase(
        "libdroma.so", "DromaProc",
        drom::test_support::phase_args("droma", kRunNumber, device, "x.pld", "v"));
    run.result = parsed.result;
    run.out = parsed.out;
    if (fs::exists("DB" + kRunNumber)) run.db = drom::test_support::read_text("DB" + kRunNumber);
  }
  fs::current_path(old);
  return run;
}

const char* const kHeader =
    "NAME shift50; PARTNO 1; REVISION 1; DATE 1; DESIGNER d; COMPANY c; ASSEMBLY a; LOCATION l;\n"
    "PIN = clk;\nPIN = din;\nPIN = dout;\n";

// Fifty buried registers in a chain, stage10 to stage59, declared by `declaration`.
std::string shift_register(const std::string& declaration) {
  std::string text = kHeader + declaration + "stage10.d = din;\n";
  for (int i = 11; i < 60; ++i)
    text += "stage" + std::to_string(i) + ".d = stage" + std::to_string(i - 1) + ";\n";
  for (int i = 10; i < 60; ++i) text += "stage" + std::to_string(i) + ".ck = clk;\n";
  return text + "dout = stage59;\n";
}

// The fifty names, five to a line: 450 characters as one list, none of its lines past 60.
std::string fifty_names_over_lines(const std::string& keyword) {
  std::string text = keyword + " = [";
  for (int i = 10; i < 60; ++i) {
    text += "stage" + std::to_string(i);
    if (i == 59) break;
    text += (i % 5 == 4) ? ",\n           " : ", ";
  }
  return text + "];\n";
}

TEST(UserSources, ListOverShortLinesReadsAsTheListOnOneLine) {
  for (const std::string device : {"qzv7180q100", "virtual"}) {
    SCOPED_TRACE(device);
    const ParseRun one_line = parse(shift_register("PINNODE = [stage10..59];\n"), device);
    const ParseRun lines = parse(shift_register(fifty_names_over_lines("PINNODE")), device);
    EXPECT_EQ(one_line.result, 0) << one_line.out;
    EXPECT_EQ(lines.result, 0) << lines.out;
    EXPECT_EQ(lines.out, "");
    ASSERT_FALSE(one_line.db.empty());
    EXPECT_EQ(lines.db, one_line.db);
  }
}

TEST(UserSources, MessagesAfterAListOverLinesNameTheSourceLine) {
  struct Case {
    const char* what;
    std::string declarations;  // a statement over several lines; the faulty line follows
  };
  const std::vector<Case> cases = {
      {"PINNODE list", fifty_names_over_lines("PINNODE")},
      {"PIN list broken around its brackets and items", "PIN\n=\n [ x1,\n x2\n ..\n x5\n ] /* pins */\n ;\n"},
      {"single pin", "PIN =\n\n x;\n"},
      {"numbered pin", "PIN\n 3\n = x;\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string source = kHeader + c.declarations + "dout = = din;\n";
    int line = 1;
    for (char ch : source) line += ch == '\n' ? 1 : 0;
    --line;  // the last line of the source is the faulty one
    const ParseRun run = parse(source, "virtual");
    EXPECT_EQ(run.result, 1);
    char head[16];
    std::snprintf(head, sizeof head, "%3d:", line);
    EXPECT_NE(run.out.find(std::string(head) + "dout = = din;\n"), std::string::npos) << run.out;
  }
}

TEST(UserSources, MultiplierWithItsCarriesAsNodesStaysWithinTheExpansionLimit) {
  const std::string multiplier = drom::test_support::read_text(
      fs::path(DROM_SOURCE_DIR) / "tests/fixtures/parser/fail/e15_multiplier_on_virtual_device.pld");
  const ParseRun as_written = parse(multiplier, "&");
  EXPECT_EQ(as_written.result, 1);
  EXPECT_NE(as_written.out.find("[0015da] out of memory:  expanding intermediate variables: the equations of "
                                "group mul6x6 pass 4194304 expression records at c5_5, the compiler's limit"),
            std::string::npos)
      << as_written.out;

  // Every carry c<row>_<column> declared as a node, after the pins.
  std::string carries;
  const std::regex carry(R"(\n(c\d+_\d+) =)");
  for (auto m = std::sregex_iterator(multiplier.begin(), multiplier.end(), carry);
       m != std::sregex_iterator(); ++m)
    carries += (carries.empty() ? "" : ",\n      ") + (*m)[1].str();
  ASSERT_FALSE(carries.empty());
  std::string with_nodes = multiplier;
  const std::size_t after_pins = with_nodes.find("PIN = [p0..11];\n");
  ASSERT_NE(after_pins, std::string::npos);
  with_nodes.insert(after_pins + std::string("PIN = [p0..11];\n").size(), "NODE [" + carries + "];\n");
  const ParseRun with_carry_nodes = parse(with_nodes, "&");
  EXPECT_EQ(with_carry_nodes.result, 0) << with_carry_nodes.out;
  EXPECT_EQ(with_carry_nodes.out, "");
  EXPECT_FALSE(with_carry_nodes.db.empty());
}

}  // namespace user_sources_test
