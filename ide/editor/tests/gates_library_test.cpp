// The gate macros the IDE ships (data/macros/gates.mac) compile: a design that includes the
// library and calls every definition in it compiles with drom for the 22V10 devices,
// jedutil (mame-tools) decodes the JEDEC file, and berkeley-abc finds each output equal
// to the gate it calls.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ide/editor/macro_library.hpp"
#include "tests/support/jedutil_view.hpp"
#include "tests/support/program_runner.hpp"
#include "tests/support/scratch_dir_test.hpp"

namespace drom::ide {
namespace gates_library_test {

namespace fs = std::filesystem;

const char kLibrary[] = DROM_SOURCE_DIR "/data/macros/gates.mac";

// One call of each definition: AND2 on pin 14, OR2 on 15, MUX2 on 16 (a while sel is low,
// b while it is high), DREG on the register of pin 17, clocked by pin 1.
std::string design(const std::string& device) {
  return "NAME gates; PARTNO G1; REVISION 1; DATE 14/12/26; DESIGNER Tester; COMPANY Drom;\n"
         "ASSEMBLY Board; LOCATION U1;\nDEVICE " +
         device +
         ";\n"
         "PIN 1 = clk; PIN 2 = a; PIN 3 = b; PIN 4 = sel;\n"
         "PIN 14 = y_and; PIN 15 = y_or; PIN 16 = y_mux; PIN 17 = q;\n"
         "$INCLUDE gates.mac\n"
         "AND2(a, b, y_and);\n"
         "OR2(a, b, y_or);\n"
         "MUX2(a, b, sel, y_mux);\n"
         "DREG(a, q);\n";
}

// The same gates in jedutil's names: i<pin> inputs, o<pin> outputs, rf17.d the level the
// register's pin takes at the next clock.
const char kReference[] =
    ".model gates\n.inputs i2 i3 i4\n.outputs o14 o15 o16 rf17.d\n"
    ".names i2 i3 o14\n11 1\n"
    ".names i2 i3 o15\n1- 1\n-1 1\n"
    ".names i2 i3 i4 o16\n1-0 1\n-11 1\n"
    ".names i2 rf17.d\n1 1\n"
    ".end\n";

class GatesLibrary : public test_support::ScratchDirTest {};

TEST_F(GatesLibrary, EveryDefinitionIsCalledAndCompiles) {
  // The library holds exactly the four gates the design calls.
  std::ifstream in(kLibrary, std::ios::binary);
  MacroReader reader;
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  reader.read_text(text);
  reader.end_input();
  std::vector<std::string> names;
  for (const MacroDefinition& d : reader.definitions()) names.push_back(d.name);
  EXPECT_EQ(names, (std::vector<std::string>{"AND2", "OR2", "MUX2", "DREG"}));

  if (test_support::jedutil_path().empty()) GTEST_SKIP() << "jedutil (mame-tools) is not installed";
  struct Row {
    const char* device;   // ours
    const char* jedutil;  // jedutil's name of the same part
  };
  for (const Row& row : {Row{"p22v10", "PAL22V10"}, Row{"g22v10", "GAL22V10"}}) {
    SCOPED_TRACE(row.device);
    const fs::path tools = dir_ / "tools";
    // The compiler runs in the scratch directory, where the include is looked up.
    fs::copy_file(kLibrary, dir_ / "gates.mac", fs::copy_options::overwrite_existing);
    std::ofstream(tools / "gates.pld", std::ios::binary) << design(row.device);
    const test_support::ProgramRun run = compile("j", row.device, tools / "gates.pld");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    const test_support::ProgramRun view =
        test_support::run_captured(test_support::jedutil_path(), {"-view", "gates.jed", row.jedutil}, tools);
    ASSERT_EQ(view.status, 0) << view.out << view.err;
    const test_support::JedutilEquations equations = test_support::read_jedutil_equations(view.out);
    ASSERT_EQ(equations.error, "") << view.out;
    std::string error;
    const std::string decoded =
        test_support::jedutil_blif(equations, {"i2", "i3", "i4"}, {"o14", "o15", "o16", "rf17.d"}, error);
    ASSERT_EQ(error, "") << view.out;
    std::ofstream(dir_ / "decoded.blif") << decoded;
    std::ofstream(dir_ / "gates.blif") << kReference;
    const int same = test_support::abc_equivalent(dir_ / "decoded.blif", dir_ / "gates.blif", tools);
    if (same == 77) GTEST_SKIP() << "berkeley-abc is not installed";
    EXPECT_EQ(same, 0) << view.out;
  }
}

}  // namespace gates_library_test
}  // namespace drom::ide
