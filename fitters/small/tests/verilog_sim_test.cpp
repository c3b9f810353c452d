// The Verilog timing model against tvax: designs for the QZV7100 compiled by drom, placed
// as a fitting pass places them, and their models run in iverilog with the behavioural
// primitives the build installs. A test bench drives the model with the same random
// vectors as a simulation input ".si" for tvax (inputs set, then a clock pulse for a "C"
// vector, then the pins read), and every pin letter tvax determines for the design compiled
// for qzv7100 must be the model's. Registers power up unknown in tvax and at 0 in the
// primitives, so tvax's X letters are not compared (a design's first vector makes them
// known). tvax shows an active-low pin as its signal's value and drives an active-low
// input with its signal's value, so the bench writes the complement of such a pin and
// drives the complement onto such an input. The designs are this test's own (combinational logic, XOR,
// enables, D and T registers, a latch, foldback expanders, cascades, the sleep wrapper)
// and the compiler's test designs that one pass places once their pin numbers (another
// device's) are dropped.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "fitters/small/fitter_paths.hpp"
#include "fitters/small/tests/fitter_support.hpp"
#include "fitters/small/tests/placed_support.hpp"
#include "fitters/small/timing_data.hpp"
#include "fitters/small/verilog_model.hpp"
#include "tests/support/compiled_designs.hpp"
#include "tests/support/vector_bench.hpp"

namespace drom::small {
namespace verilog_sim_test {

namespace fs = std::filesystem;
using test_support::SimVector;

struct SimDesign {
  const char* source;                // under the source tree
  std::string header;                // the header items of the simulation input
  const char* clock;                 // "" for none
  std::vector<std::string> inputs;   // "!a": an active-low pin, which tvax drives with a's value
  std::vector<std::string> outputs;  // "!v": an active-low pin, which tvax shows as v's value
  std::vector<int> first;            // the first vector's inputs, or none
  bool sleep = false;                // the model with its power-down wrapper (the sleep pin held low)
  const char* strategy;  // "xor": XOR synthesis on; "cascade": cascades instead of foldback expanders
  const char* covers;    // what the design shows
  std::vector<const char*> model_holds;  // fragments of the model that show it
  bool ignore_numbers = false;           // its pin numbers are another device's
};

std::string header(const char* name, const char* partno, const char* location) {
  return std::string("NAME ") + name + "; PARTNO " + partno +
         "; REVISION 1; DATE today; DESIGNER Tester; COMPANY Drom; ASSEMBLY Board; LOCATION " + location +
         ";";
}

const SimDesign kDesigns[] = {
    {"tests/fixtures/small/verilog/vm_comb.pld",
     header("vm_comb", "V1", "U1"),
     "",
     {"a", "b", "c", "d", "e"},
     {"y", "x", "z", "w", "!v"},
     {},
     false,
     "",
     "combinational, XOR, an enable term, an active-low output",
     {"    buf7100 z_buf7100 (", " = !("}},
    {"tests/fixtures/small/verilog/vm_comb.pld",
     header("vm_comb", "V1", "U1"),
     "",
     {"a", "b", "c", "d", "e"},
     {"y", "x", "z", "w", "!v"},
     {},
     true,
     "",
     "the power-down wrapper",
     {"    vm_comb_mod vm_comb_mod (", "power_down_inlatch a_0 ", "power_down_outlatch y_0 "}},
    {"tests/fixtures/small/verilog/vm_regs.pld",
     header("vm_regs", "V2", "U2"),
     "clk",
     {"rst", "a", "b", "en", "g"},
     {"q", "t", "l", "r"},
     {1, 0, 0, 1, 1},
     false,
     "",
     "D and T registers, a clock enable, a latch, resets",
     {"    D_ff_", "    T_ff_", "    L_ff_", "\\r.CE "}},
    {"tests/fixtures/small/verilog/vm_lowin.pld",
     header("vm_lowin", "V4", "U4"),
     "",
     {"!a", "b", "c", "!g"},
     {"!y", "z", "w", "!v"},
     {},
     false,
     "",
     "active-low inputs and outputs",
     {}},
    {"tests/fixtures/small/verilog/vm_wide.pld",
     header("vm_wide", "V3", "U3"),
     "",
     {"a", "b", "c", "d", "e", "f"},
     {"big", "odd"},
     {},
     false,
     "xor",
     "foldback expanders, XOR halves",
     {" #tFLD ", "    xor ("}},
    {"tests/fixtures/small/verilog/vm_wide.pld",
     header("vm_wide", "V3", "U3"),
     "",
     {"a", "b", "c", "d", "e", "f"},
     {"big", "odd"},
     {},
     false,
     "cascade",
     "cascade chains",
     {"#(tCAS*"}},
    // The compiler's test designs, placed without their pin numbers.
    {"tests/fixtures/parser/golden/gates.pld",
     "Name gates; Partno P1001; Revision 02; Date 01/02/99; Designer Tester; Company Drom; Assembly Board A; "
     "Location U1;",
     "",
     {"a", "b", "c", "d", "e"},
     {"y", "z", "w", "v"},
     {},
     false,
     "",
     "the compiler's gates",
     {},
     true},
    {"tests/fixtures/parser/golden/fields.pld",
     "NAME fields; PARTNO F1; REV 1; DATE today; DESIGNER Tester; COMPANY Drom; ASSY Board; LOC U2;",
     "",
     {"a2", "a1", "a0", "b"},
     {"y2", "y1", "y0", "x"},
     {},
     false,
     "",
     "the compiler's fields",
     {},
     true},
    {"tests/fixtures/parser/golden/polarity.pld",
     "NAME polarity;",
     "",
     {"i1", "i2", "i3", "i4"},
     {"o0", "!o1", "o2", "o3"},
     {},
     false,
     "",
     "the compiler's polarities",
     {},
     true},
};

// The test bench: the inputs are registers of the bench, every other pin a wire; each
// vector sets the inputs, pulses the clock when it is a "C" vector, and writes the pins'
// letters.
std::string test_bench(const SimDesign& d, const Design& design, const std::string& module,
                       const std::vector<SimVector>& vectors) {
  test_support::ModelPorts ports;
  for (const auto& c : design.clusters)
    if (c->IsPinSignal()) (c->IsInputOnly() ? ports.inputs : ports.others).push_back(c->name);
  return test_support::model_bench(module, ports, d.clock, d.inputs, d.outputs, vectors);
}

class VerilogSimTest : public testing::FitterTest {};

TEST_F(VerilogSimTest, ModelsAgreeWithTvax) {
  if (!test_support::have_checker("iverilog") || !test_support::have_checker("vvp"))
    GTEST_SKIP() << "iverilog or vvp is not installed";
  const fs::path shared = DROM_SHARED_DIR;
  TimingData timing;
  timing.part_name = TimingPartName("15");
  ASSERT_EQ(ReadTimingFile(timing, TimingFilePath(shared.string())), 0);
  std::mt19937 random(20261214);
  for (const SimDesign& d : kDesigns) {
    SCOPED_TRACE(std::string(d.source) + ": " + d.covers);
    const fs::path source = fs::path(DROM_SOURCE_DIR) / d.source;
    const std::string base = source.stem().string();
    const std::string file = source.filename().string();
    fs::copy_file(source, dir_ / file, fs::copy_options::overwrite_existing);

    // The fitter's view of the design: its fitter-form PLA, placed.
    ASSERT_EQ(test_support::drom_run(dir_, "b", "qzv7100", file).status, 0);
    testing::Placed p;
    p.ignore_numbers = d.ignore_numbers;
    p.settings.sleep = d.sleep ? 1 : 0;
    p.settings.xor_synthesis.value = std::string(d.strategy) == "xor" ? 1 : 0;
    if (std::string(d.strategy) == "cascade") {
      p.settings.cascade_logic.value = 1;
      p.settings.foldback_logic.value = 0;
    }
    testing::place(p, read(dir_ / (base + ".pla")));
    ASSERT_STREQ(p.failed, nullptr) << p.report.str() << p.b.err.str();
    VerilogModelOptions options;
    options.module_name = base;
    options.created = "Sat Sep  8 21:46:40 2001\n";
    options.sleep = d.sleep;
    options.sleep_pin = "POWER_DOWN";
    int counter = 0;
    const std::string model = VerilogModelText(p.design(), timing, options, counter);
    for (const char* fragment : d.model_holds)
      EXPECT_NE(model.find(fragment), std::string::npos) << fragment << "\n" << model;
    std::ofstream(dir_ / (base + ".vt")) << model;

    // tvax on the design compiled for the device.
    const std::vector<SimVector> vectors =
        test_support::random_vectors(random, 120, d.inputs.size(), d.first);
    const auto signals = [](const std::vector<std::string>& pins) {
      std::vector<std::string> names;
      for (const std::string& p : pins) names.push_back(p.front() == '!' ? p.substr(1) : p);
      return names;
    };
    std::ofstream(dir_ / (base + ".si"))
        << test_support::si_text(d.header, d.clock, signals(d.inputs), signals(d.outputs), vectors);
    ASSERT_EQ(test_support::drom_run(dir_, "a", "qzv7100", file).status, 0);
    const test_support::ProgramRun simulated = test_support::run_captured(
        (shared / "tvax").string(), {"-lu", (shared / "drom.dl").string(), base}, dir_ / "tools");
    const std::vector<std::string> ours =
        test_support::wo_outputs(read(dir_ / (base + ".wo")), d.outputs.size());
    ASSERT_EQ(ours.size(), vectors.size()) << simulated.out;

    // iverilog on the model.
    std::ofstream(dir_ / "tb.v") << test_bench(d, p.design(), base, vectors);
    std::string sources = "tb.v " + base + ".vt";
    for (const auto& entry : fs::directory_iterator(shared / "verilog"))
      sources += " " + entry.path().string();
    const test_support::ProgramRun built =
        test_support::run_captured("/bin/sh", {"-c", "iverilog -o tb.vvp " + sources}, dir_ / "tools");
    ASSERT_EQ(built.status, 0) << built.out << built.err;
    const test_support::ProgramRun ran =
        test_support::run_captured("/bin/sh", {"-c", "vvp -n tb.vvp"}, dir_ / "tools");
    ASSERT_EQ(ran.status, 0) << ran.out << ran.err;
    const std::vector<std::string> theirs = test_support::bench_letters(ran.out, d.outputs.size());
    ASSERT_EQ(theirs.size(), vectors.size()) << ran.out;

    const std::size_t determined =
        test_support::expect_letters_agree(ours, theirs, read(dir_ / (base + ".vt")));
    EXPECT_GT(determined, vectors.size() * d.outputs.size() * 9 / 10) << "tvax left too many letters unknown";
  }
}

// The model of vm_names in iverilog from time 0, the inputs at a = 1, b = 0, clk = 0: the
// registers read their power-up 0 although their clocks (!clk, a & !clk) rise from unknown
// as the inputs take their first values and their data is 1, and the open latch that reads
// itself back (b # l & a) keeps its 0; the first falling edge of clk loads both registers,
// b = 1 sets the latch and it holds when b falls. The pins named like the model's own names
// (q_ff, tPD, VDD) are the design's signals: the model compiles and they carry the logic.
TEST_F(VerilogSimTest, ModelsPowerUpAtZeroAndKeepTheirNamesApart) {
  if (!test_support::have_checker("iverilog") || !test_support::have_checker("vvp"))
    GTEST_SKIP() << "iverilog or vvp is not installed";
  const fs::path shared = DROM_SHARED_DIR;
  TimingData timing;
  timing.part_name = TimingPartName("15");
  ASSERT_EQ(ReadTimingFile(timing, TimingFilePath(shared.string())), 0);
  fs::copy_file(fs::path(DROM_SOURCE_DIR) / "tests/fixtures/small/verilog/vm_names.pld",
                dir_ / "vm_names.pld", fs::copy_options::overwrite_existing);
  ASSERT_EQ(test_support::drom_run(dir_, "b", "qzv7100", "vm_names.pld").status, 0);
  testing::Placed p;
  testing::place(p, read(dir_ / "vm_names.pla"));
  ASSERT_STREQ(p.failed, nullptr) << p.report.str() << p.b.err.str();
  VerilogModelOptions options;
  options.module_name = "vm_names";
  options.created = "Sat Sep  8 21:46:40 2001\n";
  int counter = 0;
  const std::string model = VerilogModelText(p.design(), timing, options, counter);
  std::ofstream(dir_ / "vm_names.vt") << model;
  std::ofstream(dir_ / "tb.v") << "`timescale 1ns / 1ns\nmodule tb;\n"
                                  "  reg clk = 1'b0, a = 1'b1, b = 1'b0;\n"
                                  "  wire q, y, l, q_ff, tPD, VDD;\n"
                                  "  vm_names m (.clk(clk), .a(a), .b(b), .q(q), .y(y), .l(l), .q_ff(q_ff), "
                                  ".tPD(tPD), .VDD(VDD));\n"
                                  "  initial begin\n"
                                  "    #100 $display(\"%b%b%b %b%b%b\", q, y, l, q_ff, tPD, VDD);\n"
                                  "    clk = 1'b1;\n    #100 clk = 1'b0;\n"
                                  "    #100 $display(\"%b%b%b %b%b%b\", q, y, l, q_ff, tPD, VDD);\n"
                                  "    b = 1'b1;\n"
                                  "    #100 $display(\"%b%b%b %b%b%b\", q, y, l, q_ff, tPD, VDD);\n"
                                  "    b = 1'b0;\n"
                                  "    #100 $display(\"%b%b%b %b%b%b\", q, y, l, q_ff, tPD, VDD);\n"
                                  "  end\nendmodule\n";
  std::string sources = "tb.v vm_names.vt";
  for (const auto& entry : fs::directory_iterator(shared / "verilog")) sources += " " + entry.path().string();
  const test_support::ProgramRun built =
      test_support::run_captured("/bin/sh", {"-c", "iverilog -o tb.vvp " + sources}, dir_ / "tools");
  ASSERT_EQ(built.status, 0) << built.out << built.err << model;
  const test_support::ProgramRun ran =
      test_support::run_captured("/bin/sh", {"-c", "vvp -n tb.vvp"}, dir_ / "tools");
  ASSERT_EQ(ran.status, 0) << ran.out << ran.err;
  EXPECT_EQ(ran.out, "000 110\n110 110\n111 010\n111 110\n") << model;
}

// The compiler's test designs that compile for the QZV7100 and that one pass places: the
// model of each compiles in iverilog with the primitives, with and without the sleep
// wrapper.
TEST_F(VerilogSimTest, CompilerDesignModelsCompile) {
  if (!test_support::have_checker("iverilog")) GTEST_SKIP() << "iverilog is not installed";
  const fs::path shared = DROM_SHARED_DIR;
  TimingData timing;
  timing.part_name = TimingPartName("10");
  ASSERT_EQ(ReadTimingFile(timing, TimingFilePath(shared.string())), 0);
  std::string primitives;
  for (const auto& entry : fs::directory_iterator(shared / "verilog"))
    primitives += " " + entry.path().string();
  int compiled = 0;
  for (const test_support::CompiledDesign& design : test_support::compiled_designs(dir_)) {
    for (const bool sleep : {false, true}) {
      SCOPED_TRACE(design.name + (sleep ? " with sleep" : ""));
      testing::Placed p;
      p.settings.sleep = sleep ? 1 : 0;
      p.ignore_numbers = true;  // the numbers are other devices' pins
      testing::place(p, design.pla);
      if (p.failed != nullptr) continue;  // until the fitting passes place it
      VerilogModelOptions options;
      options.module_name = "m";
      options.created = "Sat Sep  8 21:46:40 2001\n";
      options.sleep = sleep;
      options.sleep_pin = "POWER_DOWN";
      int counter = 0;
      std::ofstream(dir_ / "m.vt") << VerilogModelText(p.design(), timing, options, counter);
      const test_support::ProgramRun built = test_support::run_captured(
          "/bin/sh", {"-c", "iverilog -o m.vvp m.vt" + primitives}, dir_ / "tools");
      EXPECT_EQ(built.status, 0) << built.err << read(dir_ / "m.vt");
      ++compiled;
    }
  }
  EXPECT_GE(compiled, 6) << "too few of the compiler's designs were placed";
}

}  // namespace verilog_sim_test
}  // namespace drom::small
