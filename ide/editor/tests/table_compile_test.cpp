// The TABLE statements the truth-table editor writes are DROM: for every fill mode, with
// random cell edits and typed values, the statement inside a design compiles with drom
// for the g22v10; jedutil (mame-tools) decodes the JEDEC file and berkeley-abc finds its
// equations equal to the table, read here row by row (each row's input pattern adds its
// minterm to every output whose bit is 1 in that row).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "ide/editor/truth_table.hpp"
#include "tests/support/jedutil_view.hpp"
#include "tests/support/program_runner.hpp"
#include "tests/support/scratch_dir_test.hpp"

namespace drom::ide {
namespace table_compile_test {

namespace fs = std::filesystem;

constexpr int kInputPins[] = {2, 3, 4, 5};   // the input pattern's characters, left to right
constexpr int kOutputPins[] = {18, 19, 20};  // the output pattern's characters
// Names without an index, so that a field's bits stand in the order of its list.
constexpr const char* kInputNames[] = {"ia", "ib", "ic", "id"};
constexpr const char* kOutputNames[] = {"oa", "ob", "oc"};

std::string design(const TruthTable& t) {
  std::string s =
      "NAME tbl; PARTNO T1; REVISION 1; DATE 14/12/26; DESIGNER Tester; COMPANY Drom;\n"
      "ASSEMBLY Board; LOCATION U1;\nDEVICE g22v10;\n";
  std::string in_field;
  std::string out_field;
  for (int k = 0; k < t.input_width(); ++k) {
    s += "PIN " + std::to_string(kInputPins[k]) + " = " + kInputNames[k] + ";\n";
    in_field += (k > 0 ? ", " : "") + std::string(kInputNames[k]);
  }
  for (int k = 0; k < t.output_width(); ++k) {
    s += "PIN " + std::to_string(kOutputPins[k]) + " = " + kOutputNames[k] + ";\n";
    out_field += (k > 0 ? ", " : "") + std::string(kOutputNames[k]);
  }
  s += "FIELD din = [" + in_field + "];\nFIELD dout = [" + out_field + "];\n";
  return s + *t.statement("din", "dout");
}

// The table as a network in jedutil's names: i<pin> inputs, o<pin> outputs.
std::string reference(const TruthTable& t) {
  std::string blif = ".model table\n.inputs";
  for (int k = 0; k < t.input_width(); ++k) blif += " i" + std::to_string(kInputPins[k]);
  blif += "\n.outputs";
  for (int k = 0; k < t.output_width(); ++k) blif += " o" + std::to_string(kOutputPins[k]);
  blif += "\n";
  for (int k = 0; k < t.output_width(); ++k) {
    std::string cubes;
    for (int r = 0; r < t.rows(); ++r) {
      if (t.pattern(TableHalf::Outputs, r)[k] == '1') cubes += t.pattern(TableHalf::Inputs, r) + " 1\n";
    }
    blif += ".names";
    for (int i = 0; i < t.input_width(); ++i) blif += " i" + std::to_string(kInputPins[i]);
    blif += " o" + std::to_string(kOutputPins[k]) + "\n" + cubes;
  }
  return blif + ".end\n";
}

class TableCompile : public test_support::ScratchDirTest {};

TEST_F(TableCompile, EveryFillModeWithEditsCompilesToTheTable) {
  if (test_support::jedutil_path().empty()) GTEST_SKIP() << "jedutil (mame-tools) is not installed";
  const FillMode modes[] = {FillMode::Increasing, FillMode::Decreasing, FillMode::Zero,
                            FillMode::Set,        FillMode::OneHotLeft, FillMode::OneHotRight,
                            FillMode::FillLeft,   FillMode::FillRight};
  std::mt19937 random(20261214);
  for (const FillMode mode : modes) {
    SCOPED_TRACE("mode " + std::to_string(static_cast<int>(mode)));
    TruthTable t;
    t.enter_width(TableHalf::Inputs, "4");
    t.enter_width(TableHalf::Outputs, "3");
    ASSERT_EQ(t.enter_rows("10", FillMode::Increasing, "3").message, "");
    ASSERT_EQ(t.fill(mode, "9"), "");
    for (int edit = 0; edit < 12; ++edit) {
      const TableHalf half = edit % 4 == 0 ? TableHalf::Inputs : TableHalf::Outputs;
      const int width = half == TableHalf::Inputs ? 4 : 3;
      ASSERT_TRUE(t.flip(half, static_cast<int>(random() % 10), static_cast<int>(random() % width)));
    }
    const char* hex = "0123456789abcdef";
    ASSERT_EQ(
        t.enter_value(TableHalf::Outputs, static_cast<int>(random() % 10), std::string(1, hex[random() % 8])),
        "");
    ASSERT_EQ(
        t.enter_value(TableHalf::Inputs, static_cast<int>(random() % 10), std::string(1, hex[random() % 16])),
        "");
    // An output that no row sets would leave its pin without an equation to decode.
    for (int k = 0; k < 3; ++k) {
      bool any = false;
      for (int r = 0; r < 10; ++r) any = any || t.pattern(TableHalf::Outputs, r)[k] == '1';
      if (!any) t.flip(TableHalf::Outputs, 0, k);
    }

    const fs::path source = dir_ / "tools" / "tbl.pld";
    std::ofstream(source, std::ios::binary) << design(t);
    const test_support::ProgramRun run = compile("j", "g22v10", source);
    ASSERT_EQ(run.status, 0) << design(t) << run.out << run.err;
    const test_support::ProgramRun view = test_support::run_captured(
        test_support::jedutil_path(), {"-view", "tbl.jed", "GAL22V10"}, dir_ / "tools");
    ASSERT_EQ(view.status, 0) << view.out << view.err;
    const test_support::JedutilEquations equations = test_support::read_jedutil_equations(view.out);
    ASSERT_EQ(equations.error, "") << view.out;
    std::string error;
    const std::string decoded =
        test_support::jedutil_blif(equations, {"i2", "i3", "i4", "i5"}, {"o18", "o19", "o20"}, error);
    ASSERT_EQ(error, "") << view.out;
    std::ofstream(dir_ / "decoded.blif") << decoded;
    std::ofstream(dir_ / "table.blif") << reference(t);
    const int same = test_support::abc_equivalent(dir_ / "decoded.blif", dir_ / "table.blif", dir_ / "tools");
    if (same == 77) GTEST_SKIP() << "berkeley-abc is not installed";
    EXPECT_EQ(same, 0) << design(t) << view.out;
  }
}

}  // namespace table_compile_test
}  // namespace drom::ide
