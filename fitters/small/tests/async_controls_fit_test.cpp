// Registers and latches whose asynchronous reset and preset both come from pins, compiled by
// drom for the QZV7100 and their Verilog model (".vt") simulated in iverilog beside a
// meaning of the design written here by hand, on one sequence of steps that raises the
// reset and the preset together and releases them in both orders, clocks during either and
// clocks between them. The meaning holds what the language says: a register holds its
// equation's left-hand side as written (`!y.d = a` holds !y), `.ar` clears it and `.ap`
// sets it while they are high, whatever the clock does; an active-low pin shows the
// complement of its signal. While both are high the design leaves the register unknown
// (the meaning's X, not compared); once one of them falls the other decides it. The
// designs cover the model's variants: D and T registers and a latch, reset and preset
// exchanged by the fitter for a register that holds its complement, the reset on the
// global reset pin, and a clock from a product term.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fitters/small/tests/fitter_support.hpp"
#include "tests/support/compiled_designs.hpp"
#include "tests/support/vector_bench.hpp"

namespace drom::small {
namespace async_controls_fit_test {

namespace fs = std::filesystem;

const char* const kHeader = "PARTNO x; REVISION 1; DATE x; DESIGNER x; COMPANY x; ASSEMBLY x; LOCATION x;\n";

struct Design {
  const char* name;  // the design's NAME and file stem, the model's module
  const char* what;
  const char* source;   // pins and equations
  const char* variant;  // the flip-flop module the model must use
  const char* meaning;  // module meaning: the pins' levels
};

const Design kDesigns[] = {
    {"dpin", "a D register on an active-high pin",
     "PIN 43 = clk;\nPIN = a;\nPIN = r;\nPIN = s;\nPIN = y;\n"
     "y.d = a;\ny.ck = clk;\ny.ar = r;\ny.ap = s;\n",
     "D_ff_sc_ar",
     R"(module meaning (input clk, a, r, s, output y);
  reg q = 1'bx;
  always @(posedge clk) if (!r && !s) q <= a;
  always @(r or s) q <= r && s ? 1'bx : r ? 1'b0 : s ? 1'b1 : q;
  assign y = q;
endmodule
)"},
    {"dlow", "a D register on an active-low pin (reset and preset exchanged in the macrocell)",
     "PIN 43 = clk;\nPIN = a;\nPIN = r;\nPIN = s;\nPIN = !y;\n"
     "y.d = a;\ny.ck = clk;\ny.ar = r;\ny.ap = s;\n",
     "D_ff_sc_ar",
     R"(module meaning (input clk, a, r, s, output y);
  reg q = 1'bx;
  always @(posedge clk) if (!r && !s) q <= a;
  always @(r or s) q <= r && s ? 1'bx : r ? 1'b0 : s ? 1'b1 : q;
  assign y = !q;
endmodule
)"},
    {"dcomp", "a complemented D equation on an active-high pin (the register holds !y)",
     "PIN 43 = clk;\nPIN = a;\nPIN = r;\nPIN = s;\nPIN = y;\n"
     "!y.d = a;\ny.ck = clk;\ny.ar = r;\ny.ap = s;\n",
     "D_ff_sc_ar",
     R"(module meaning (input clk, a, r, s, output y);
  reg ny = 1'bx;
  always @(posedge clk) if (!r && !s) ny <= a;
  always @(r or s) ny <= r && s ? 1'bx : r ? 1'b0 : s ? 1'b1 : ny;
  assign y = !ny;
endmodule
)"},
    {"tpin", "a T register",
     "PIN 43 = clk;\nPIN = a;\nPIN = r;\nPIN = s;\nPIN = y;\n"
     "y.t = a;\ny.ck = clk;\ny.ar = r;\ny.ap = s;\n",
     "T_ff_sc_ar",
     R"(module meaning (input clk, a, r, s, output y);
  reg q = 1'bx;
  always @(posedge clk) if (!r && !s && a) q <= !q;
  always @(r or s) q <= r && s ? 1'bx : r ? 1'b0 : s ? 1'b1 : q;
  assign y = q;
endmodule
)"},
    {"latch", "a latch open while clk is high",
     "PIN = clk;\nPIN = a;\nPIN = r;\nPIN = s;\nPIN = y;\n"
     "y.l = a;\ny.le = clk;\ny.ar = r;\ny.ap = s;\n",
     "L_ff_sc_ar",
     R"(module meaning (input clk, a, r, s, output y);
  reg q = 1'bx;
  always @(clk or a or r or s) q = r && s ? 1'bx : r ? 1'b0 : s ? 1'b1 : clk ? a : q;
  assign y = q;
endmodule
)"},
    {"gclr", "the reset on the global reset pin (pin 1, active low)",
     "PIN 43 = clk;\nPIN = a;\nPIN 1 = !r;\nPIN = s;\nPIN = y;\n"
     "y.d = a;\ny.ck = clk;\ny.ar = r;\ny.ap = s;\n",
     "D_ff_sc_sr",
     R"(module meaning (input clk, a, r, s, output y);
  reg q = 1'bx;
  always @(posedge clk) if (r && !s) q <= a;
  always @(r or s) q <= !r && s ? 1'bx : !r ? 1'b0 : s ? 1'b1 : q;
  assign y = q;
endmodule
)"},
    {"dac", "a clock from a product term",
     "PIN = clk;\nPIN = a;\nPIN = e;\nPIN = r;\nPIN = s;\nPIN = y;\n"
     "y.d = a;\ny.ck = clk & e;\ny.ar = r;\ny.ap = s;\n",
     "D_ff_ac_ar",
     R"(module meaning (input clk, a, e, r, s, output y);
  reg q = 1'bx;
  always @(posedge clk) if (e && !r && !s) q <= a;
  always @(r or s) q <= r && s ? 1'bx : r ? 1'b0 : s ? 1'b1 : q;
  assign y = q;
endmodule
)"},
};

// The levels every pin starts at, and the steps: each sets its inputs one after the other
// ("clk" is a pulse, high then low), each change settling before the next; the pins are
// read after every step. The names are the pins'; at the active-low pin r of gclr the
// reset is high while the pin is low.
const char* const kStart = "clk=0 a=0 e=1 r=0 s=0";
const char* const kSteps[] = {
    "r=1",                          // the reset clears
    "r=0",                          // released alone: still cleared
    "a=1 clk",                      // a clock edge loads a = 1 (toggles)
    "r=1 s=1",                      // the reset, then the preset rises: both high
    "r=0",                          // the reset falls first: the preset sets
    "s=0",                          // the preset falls: held
    "a=0 clk",                      // a clock edge loads a = 0
    "s=1",                          // the preset sets
    "r=1",                          // the reset rises during the preset
    "s=0",                          // the preset falls first: the reset clears
    "a=1 clk",                      // a clock edge during the reset loads nothing
    "r=0",                          // the reset falls: still cleared
    "clk",                          // a clock edge loads a = 1 (toggles)
    "r=1",                          // the reset clears
    "s=1",                          // the preset rises during the reset
    "r=0",                          // the reset falls: the preset sets
    "a=0 clk",                      // a clock edge during the preset loads nothing
    "s=0",                          // the preset falls: held
    "clk",                          // a clock edge loads a = 0
    "s=1 a=1 clk r=1 clk r=0 s=0",  // clocks during the preset and during both; the reset falls first
};

// The bench: the meaning and the model on the same pins, each pin's letter of both printed
// after every step as "<meaning> <model>".
std::string bench(const std::string& module, const test_support::ModelPorts& ports) {
  std::string v =
      "`timescale 1ns / 1ns\nmodule bench;\n"
      "  function [7:0] letter(input x);\n"
      "    letter = x === 1'b1 ? \"H\" : x === 1'b0 ? \"L\" : x === 1'bz ? \"Z\" : \"X\";\n"
      "  endfunction\n";
  std::string meaning_map, model_map;
  std::istringstream start(kStart);
  for (std::string item; start >> item;) {
    const std::string name = item.substr(0, item.find('='));
    bool used = false;
    for (const std::string& p : ports.inputs) used = used || p == name;
    if (!used) continue;
    v += "  reg " + name + " = 1'b" + item.substr(item.find('=') + 1) + ";\n";
    meaning_map += (meaning_map.empty() ? "." : ", .") + name + "(" + name + ")";
  }
  model_map = meaning_map;
  for (const std::string& p : ports.others) {
    v += "  wire " + p + "_meant, " + p + "_model;\n";
    meaning_map += ", ." + p + "(" + p + "_meant)";
    model_map += ", ." + p + "(" + p + "_model)";
  }
  v += "  meaning reference(" + meaning_map + ");\n  " + module + " fitted(" + model_map + ");\n";
  std::string meant_format, model_format, meant_args, model_args;
  for (const std::string& p : ports.others) {
    meant_format += "%s";
    model_format += "%s";
    meant_args += ", letter(" + p + "_meant)";
    model_args += ", letter(" + p + "_model)";
  }
  const std::string sample =
      "    $display(\"" + meant_format + " " + model_format + "\"" + meant_args + model_args + ");\n";
  const std::string wait = "    #100;\n";
  v += "  initial begin\n" + wait;
  for (const char* step : kSteps) {
    std::istringstream items(step);
    for (std::string item; items >> item;) {
      if (item == "clk") {
        v += "    clk = 1'b1;\n" + wait + "    clk = 1'b0;\n" + wait;
        continue;
      }
      v +=
          "    " + item.substr(0, item.find('=')) + " = 1'b" + item.substr(item.find('=') + 1) + ";\n" + wait;
    }
    v += sample;
  }
  return v + "  end\nendmodule\n";
}

class AsyncControlsFitTest : public testing::FitterTest {};

TEST_F(AsyncControlsFitTest, ModelsFollowResetAndPresetReleasedInEitherOrder) {
  const std::string iverilog = test_support::checker_path("iverilog");
  const std::string vvp = test_support::checker_path("vvp");
  if (iverilog.empty() || vvp.empty()) GTEST_SKIP() << "iverilog or vvp is not installed";
  std::vector<std::string> primitives;
  for (const auto& entry : fs::directory_iterator(fs::path(DROM_SHARED_DIR) / "verilog"))
    primitives.push_back(entry.path().string());
  for (const Design& d : kDesigns) {
    SCOPED_TRACE(std::string(d.name) + ": " + d.what);
    const std::string file = std::string(d.name) + ".pld";
    std::ofstream(dir_ / file) << "NAME " << d.name << "; " << kHeader << d.source;
    const test_support::ProgramRun run = test_support::drom_run(dir_, "ja", "qzv7100", file);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    const std::string model = read(dir_ / (std::string(d.name) + ".vt"));
    ASSERT_NE(model.find(std::string("    ") + d.variant + " "), std::string::npos) << model;
    const test_support::ModelPorts ports = test_support::model_ports(model);
    ASSERT_EQ(ports.others, std::vector<std::string>{"y"}) << model;

    std::ofstream(dir_ / "meaning.v") << "`timescale 1ns / 1ns\n" << d.meaning;
    std::ofstream(dir_ / "bench.v") << bench(d.name, ports);
    std::vector<std::string> words = {
        "-o", "bench.vvp", "-s", "bench", "bench.v", "meaning.v", std::string(d.name) + ".vt"};
    words.insert(words.end(), primitives.begin(), primitives.end());
    const test_support::ProgramRun built =
        test_support::run_captured_in(dir_, iverilog, words, dir_ / "tools");
    ASSERT_EQ(built.status, 0) << built.out << built.err;
    const test_support::ProgramRun ran =
        test_support::run_captured_in(dir_, vvp, {"-n", "bench.vvp"}, dir_ / "tools");
    ASSERT_EQ(ran.status, 0) << ran.out << ran.err;

    std::istringstream lines(ran.out);
    std::size_t step = 0, compared = 0;
    for (std::string line; std::getline(lines, line) && step < std::size(kSteps); ++step) {
      ASSERT_EQ(line.size(), 3u) << ran.out;
      const char meant = line[0], got = line[2];
      if (meant == 'X') continue;
      ++compared;
      EXPECT_EQ(got, meant) << "after step " << step + 1 << " (" << kSteps[step] << ")\n" << ran.out << model;
    }
    EXPECT_EQ(step, std::size(kSteps)) << ran.out;
    // Only the steps that leave both high go uncompared.
    EXPECT_GE(compared, std::size(kSteps) - 4) << ran.out;
  }
}

}  // namespace async_controls_fit_test
}  // namespace drom::small
