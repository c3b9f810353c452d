// The Verilog view of the post-fit timing model: names that are no identifiers, the module's
// port list and declarations (buses, bidirectional pins, no internal nets), both modes' text
// on a small model built by hand, and the outside checks: iverilog compiles both modes with
// the simulation library and co-simulates them equal to a behavioural Verilog of the design
// (a broken model is caught), and yosys reads the combinational model for berkeley-abc to
// prove it equivalent to the design's equations.
#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <regex>
#include <sstream>
#include <string>
#include <tuple>

#include "fitters/kit/fct/var_ops.hpp"
#include "fitters/kit/simout/sim_writers.hpp"
#include "fitters/kit/simout/verilog_names.hpp"
#include "fitters/kit/tests/fct_build.hpp"
#include "fitters/kit/tests/yosys_abc.hpp"
#include "tests/support/checkers.hpp"
#include "tests/support/program_runner.hpp"
#include "tests/support/scratch_dir_test.hpp"

namespace verilog_model_test {

using namespace drom::fitkit;
using drom::test_support::ProgramRun;
using drom::test_support::ScratchDir;
using fct_build::AddVar;
using fct_build::Role;

using PortRow = std::tuple<const char*, const char*, int>;  // port name, signal, delay

// A cell whose first port is its output and the others inputs (a bidirectional driver's
// fourth port, PAD, an output too).
SimCell Cell(int kind, const std::string& type, int index, std::initializer_list<PortRow> ports) {
  SimCell cell;
  cell.kind = kind;
  cell.type = type;
  cell.index = index;
  cell.inputs = static_cast<int>(ports.size()) - 1;
  for (const auto& [name, signal, delay] : ports) {
    const bool output = cell.ports.empty() || (kind == kSimBibuf && std::string(name) == "PAD");
    cell.ports.add(SimPort{output ? kSimPortOutput : kSimPortInput, name, signal, delay});
  }
  return cell;
}

SimCell Literal(int index, const char* out, const char* var, int delay = 1) {
  return Cell(kSimBuf, "BUF", index, {{"Q", out, 0}, {"A", var, delay}});
}

// The design "demo": y = a & !b on a tri-state pin always enabled; the output "reg" (a
// reserved word) from a D register of D_0 & D_1 (the bus D) clocked by clk, reset by r
// (asynchronous and active high, as the cells tie it), no set, always enabled. Its register
// output X_OO_OO_ and data Q__D are internal names as a fit may leave them.
struct Demo {
  Fct fct;
  SimModel model;
};

void DemoFct(Fct& fct) {
  fct.name = "/work/designs/demo";
  int id = 1;
  for (const char* in : {"a", "b", "clk", "r", "D_0", "D_1"}) AddVar(fct, Role::In, in, id++);
  for (const char* out : {"y", "reg"}) AddVar(fct, Role::Out, out, id++);
}

void DemoModel(SimModel& model) {
  SimMacrocell comb;
  comb.out = SimOutBuf{Cell(kSimTri, "TRI", 0, {{"Q", "y", 0}, {"A", "s_0", 4}, {"EN", "vcc", 0}}), {}, {}};
  comb.pass = Cell(kSimBuf, "BUF", 1, {{"Q", "s_0", 0}, {"A", "s_1", 1}});
  comb.xor_group =
      SimXor{Cell(kSimXor, "XOR2", 2, {{"Q", "s_1", 0}, {"A1", "s_2", 0}, {"A2", "gnd", 0}}), {}};
  comb.or_cell = Cell(kSimOr, "OR1", 3, {{"Q", "s_2", 0}, {"A1", "s_3", 0}});
  comb.ands.add(Cell(kSimAnd, "AND2", 4, {{"Q", "s_3", 0}, {"A1", "s_4", 2}, {"A2", "s_5", 3}}));
  List<SimCell> term;
  term.add(Literal(5, "s_4", "a"));
  term.add(Cell(kSimInv, "INV", 6, {{"QN", "s_5", 0}, {"A", "b", 2}}));
  comb.terms.add(std::move(term));
  model.macrocells.add(std::move(comb));

  SimMacrocell seq;
  seq.out =
      SimOutBuf{Cell(kSimTri, "TRI", 7, {{"Q", "reg", 0}, {"A", "X_OO_OO_", 4}, {"EN", "vcc", 0}}), {}, {}};
  SimRegister reg;
  reg.cell = Cell(kSimDReg, "DFFEARS", 8,
                  {{"Q", "X_OO_OO_", 0},
                   {"D", "Q__D", 0},
                   {"CLK", "s_6", 1},
                   {"AR", "s_7", 2},
                   {"AS", "gnd", 0},
                   {"CE", "vcc", 0}});
  reg.clock.literals.add(Literal(9, "s_6", "clk"));
  reg.reset.literals.add(Literal(10, "s_7", "r"));
  seq.reg = std::move(reg);
  seq.xor_group =
      SimXor{Cell(kSimXor, "XOR2", 11, {{"Q", "Q__D", 0}, {"A1", "s_8", 0}, {"A2", "gnd", 0}}), {}};
  seq.or_cell = Cell(kSimOr, "OR1", 12, {{"Q", "s_8", 0}, {"A1", "s_9", 0}});
  seq.ands.add(Cell(kSimAnd, "AND2", 13, {{"Q", "s_9", 0}, {"A1", "s_10", 2}, {"A2", "s_11", 2}}));
  List<SimCell> data;
  data.add(Literal(14, "s_10", "D_0"));
  data.add(Literal(15, "s_11", "D_1"));
  seq.terms.add(std::move(data));
  model.macrocells.add(std::move(seq));
  model.declared.add("X_OO_OO_");
  model.declared.add("Q__D");
  model.first_signal = 0;
  model.signal_end = 12;
}

std::string DemoText(int mode, const Demo& demo, KitRun& run) {
  run.clock = [] { return std::time_t{1000000000}; };
  run.host->RunSettings().fitter_version = "2.1";
  run.sim_counters.instance = 16;
  return SimVerilogText(run, demo.fct, demo.model, mode, "/work/designs/demo");
}

// The same, written by a run of its own.
std::string DemoText(int mode, const Demo& demo) {
  std::ostringstream console;
  KitRun run(console);
  return DemoText(mode, demo, run);
}

TEST(KitVerilogModel, Identifiers) {
  const struct {
    const char* name;
    const char* written;
  } cases[] = {
      {"a", "a"},        {"X_OO_OO_", "X_OO_OO_"}, {"Q__D", "Q__D"},  {"a$b", "a$b"},
      {"_n", "_n"},      {"input", "\\input "},    {"reg", "\\reg "}, {"7seg", "\\7seg "},
      {"q.Q", "\\q.Q "}, {"$x", "\\$x "},          {"", "\\ "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(VerilogIdentifier(c.name), c.written);
  }
}

// Both modes on the demo: the header's port list and declarations, the wires, the cells.
TEST(KitVerilogModel, DemoText) {
  for (const int mode : {1, 2}) {
    SCOPED_TRACE(mode);
    std::ostringstream console;
    KitRun run(console);
    Demo demo;
    DemoFct(demo.fct);
    DemoModel(demo.model);
    const std::string text = DemoText(mode, demo, run);
    EXPECT_EQ(
        text.rfind("// QZV71xx verilog timing model\n// Quarn QZV71xx Fitter Version 2.1 created on ", 0),
        0u);
    EXPECT_NE(
        text.find(
            " 2001\n\n\n`timescale 1ns / 1ns\n\nmodule demo(\n      D,\n      a,\n      b,\n      clk,\n"
            "      r,\n      y,\n      \\reg );\n\ninput [1:0] D;\ninput a;\ninput b;\ninput clk;\ninput r;\n"
            "output y;\noutput \\reg ;\nsupply0 gnd;\nsupply1 vcc;\n\n"),
        std::string::npos)
        << text;
    EXPECT_NE(
        text.find(
            "\nwire\n     X_OO_OO_, Q__D, s_0, s_1, s_2, s_3, s_4, s_5, s_6, s_7, s_8, s_9, s_10, s_11;\n\n"),
        std::string::npos);
    EXPECT_NE(text.find("AND2 AND2_4 (s_3, s_4, s_5);\n"), std::string::npos);
    EXPECT_NE(text.find("BUF BUF_14 (s_10, D[0]);\n"), std::string::npos);
    EXPECT_EQ(run.sim_counters.instance, 16);  // no assignments: no buffers numbered
    const bool sdf = text.find(
                         "parameter SDFFILE = \"/work/designs/demo.sdo\";\n`ifndef SYNTHESIS\n"
                         "initial $sdf_annotate(SDFFILE);\n`endif\n") != std::string::npos;
    EXPECT_EQ(sdf, mode == 1);
    EXPECT_EQ(text.find("defparam AND2_4.TPD = 3;\n") != std::string::npos, mode == 2);
    EXPECT_EQ(text.find("defparam") != std::string::npos, mode == 2);
    const std::string reg = mode == 1 ? "DFFEARS DFFEARS_8 (" : "DFFEARS_demo DFFEARS_8 (";
    EXPECT_NE(text.find(reg + ".Q(X_OO_OO_), .D(Q__D), .CLK(s_6), .AR(s_7), .AS(1'b0), .CE(1'b1));\n"),
              std::string::npos);
    // Mode 2 appends one module per register and driver kind, built on the library primitives.
    EXPECT_EQ(text.find("module DFFEARS_demo (Q, D, CLK, AR, AS, CE);\n") != std::string::npos, mode == 2);
    EXPECT_EQ(text.find("module TRI_demo (Q, A, EN);\n") != std::string::npos, mode == 2);
    EXPECT_EQ(text.find("module DFFEARS_demo") == text.rfind("module DFFEARS_demo"), true);
    EXPECT_EQ(text.find("\tPRIM_DFFE (Q, D, CLK, AR, AS, CE);\n") != std::string::npos, mode == 2);
    EXPECT_EQ(text.find("CLRN"), std::string::npos);
  }
}

// Port lists closed whatever the ports are: buses only, a bidirectional pin declared once
// (inout), no ports at all; no internal nets gives no wire declaration.
TEST(KitVerilogModel, PortLists) {
  const struct {
    std::initializer_list<const char*> inputs, outputs, bidirectional;
    const char* head;
  } cases[] = {
      {{"A_0", "A_1"},
       {"Q_0", "Q_1"},
       {},
       "module t(\n      A,\n      Q);\n\ninput [1:0] A;\noutput [1:0] Q;\nsupply0"},
      {{"a"},
       {"p", "y"},
       {"p"},
       "module t(\n      a,\n      p,\n      y);\n\ninput a;\ninout p;\noutput y;\nsupply0"},
      {{"a"}, {}, {}, "module t(\n      a);\n\ninput a;\nsupply0"},
      {{}, {}, {}, "module t(\n);\n\nsupply0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.head);
    std::ostringstream console;
    KitRun run(console);
    Fct fct;
    fct.name = "t.tt3";
    int id = 1;
    for (const char* in : c.inputs) AddVar(fct, Role::In, in, id++);
    for (const char* out : c.outputs) AddVar(fct, Role::Out, out, id++);
    for (const char* bi : c.bidirectional) run.host->Lists().bidirectional_bufs.add(bi);
    const std::string text = SimVerilogText(run, fct, SimModel{}, 1, "t");
    EXPECT_NE(text.find(c.head), std::string::npos) << text;
    EXPECT_EQ(text.find("wire"), std::string::npos);
    EXPECT_NE(text.find("\nendmodule\n"), std::string::npos);
  }
}

// The SDF file's path is written as a Verilog string: a path with backslashes or quotes
// keeps them.
TEST(KitVerilogModel, SdfFileString) {
  std::ostringstream console;
  KitRun run(console);
  Fct fct;
  fct.name = "c:\\work\\top";
  const std::string text = SimVerilogText(run, fct, SimModel{}, 1, "c:\\work\\a\"b");
  EXPECT_NE(text.find("module top(\n);\n"), std::string::npos) << text;
  EXPECT_NE(text.find("parameter SDFFILE = \"c:\\\\work\\\\a\\\"b.sdo\";\n"), std::string::npos) << text;
}

// ---- Outside checks ----

std::string Library() { return std::string(DROM_SHARED_DIR) + "/verilog/aprim_cells.v"; }

void Write(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// The design's behaviour, written apart from the model: the reset asynchronous and active
// high (the reading the register cells give), the register starting at 0.
const char* const kDemoBehaviour =
    "module behaviour(D, a, b, clk, r, y, \\reg );\n"
    "  input [1:0] D; input a, b, clk, r; output y, \\reg ;\n"
    "  reg q; initial q = 1'b0;\n"
    "  assign y = a & ~b;\n"
    "  always @(posedge clk or posedge r) if (r) q <= 1'b0; else q <= D[0] & D[1];\n"
    "  assign \\reg = q;\n"
    "endmodule\n";

// Random vectors applied between clock edges, the reset pulsed now and then, outputs compared
// once the slowest path (the register through the mode-2 driver) has settled.
const char* const kDemoBench =
    "`timescale 1ns / 1ns\n"
    "module bench;\n"
    "  reg [1:0] D; reg a, b, clk, r; wire y_m, reg_m, y_b, reg_b;\n"
    "  integer i, errors;\n"
    "  demo model(.D(D), .a(a), .b(b), .clk(clk), .r(r), .y(y_m), .\\reg (reg_m));\n"
    "  behaviour reference(.D(D), .a(a), .b(b), .clk(clk), .r(r), .y(y_b), .\\reg (reg_b));\n"
    "  initial begin\n"
    "    errors = 0; clk = 0; r = 1; {D, a, b} = 0; #100 r = 0;\n"
    "    for (i = 0; i < 300; i = i + 1) begin\n"
    "      {D, a, b} = $random; r = ($random % 11) == 0; #100\n"
    "      if (y_m !== y_b || reg_m !== reg_b) errors = errors + 1;\n"
    "      clk = 1; #100\n"
    "      if (y_m !== y_b || reg_m !== reg_b) errors = errors + 1;\n"
    "      clk = 0;\n"
    "    end\n"
    "    $display(\"mismatches %0d\", errors); $finish;\n"
    "  end\n"
    "endmodule\n";

// Compiles the model with the library, the behaviour and the bench, runs it and gives the
// mismatch count (-1 when it does not compile or run).
int CoSimulate(const ScratchDir& dir, const std::string& model, bool specify) {
  Write(dir / "demo.vo", model);
  Write(dir / "behaviour.v", kDemoBehaviour);
  Write(dir / "bench.v", kDemoBench);
  std::vector<std::string> words = {"-o", (dir / "sim.vvp").string(), "-s", "bench"};
  if (specify) words.push_back("-gspecify");
  for (const std::string& f :
       {Library(), (dir / "demo.vo").string(), (dir / "behaviour.v").string(), (dir / "bench.v").string()})
    words.push_back(f);
  const ProgramRun compile =
      drom::test_support::run_captured(drom::test_support::checker_path("iverilog"), words, dir.path());
  EXPECT_EQ(compile.status, 0) << compile.out << compile.err;
  if (compile.status != 0) return -1;
  const ProgramRun run = drom::test_support::run_captured_in(
      dir.path(), drom::test_support::checker_path("vvp"), {"-n", (dir / "sim.vvp").string()}, dir.path());
  EXPECT_EQ(run.err.find("WARNING"), std::string::npos) << run.err;
  std::smatch m;
  if (run.status != 0 || !std::regex_search(run.out, m, std::regex("mismatches (\\d+)"))) {
    ADD_FAILURE() << run.out << run.err;
    return -1;
  }
  return std::stoi(m[1]);
}

// Both modes compile and run equal to the design (the register's reset asynchronous); the
// same model with one connection swapped (the AND's second input taken from its first
// literal) is caught.
TEST(KitVerilogModel, CoSimulation) {
  if (!drom::test_support::have_checker("iverilog") || !drom::test_support::have_checker("vvp"))
    GTEST_SKIP() << "iverilog or vvp is not installed";
  for (const int mode : {1, 2}) {
    for (const bool broken : {false, true}) {
      SCOPED_TRACE(std::to_string(mode) + (broken ? " broken" : ""));
      Demo demo;
      DemoFct(demo.fct);
      DemoModel(demo.model);
      if (broken) demo.model.macrocells.at(2).ands.at(1).ports.at(3).signal = "s_10";
      ScratchDir dir;
      const int mismatches = CoSimulate(dir, DemoText(mode, demo), mode == 2);
      if (broken)
        EXPECT_GT(mismatches, 0);
      else
        EXPECT_EQ(mismatches, 0);
    }
  }
}

// yosys reads the combinational part of the demo (y = a & !b) in both modes and writes it
// as BLIF; berkeley-abc proves it equivalent to the design's equation, and finds the model
// with the inverter fed from the wrong input different.
TEST(KitVerilogModel, YosysAbcEquivalence) {
  if (!drom::test_support::have_checker("yosys") || !drom::test_support::have_checker("berkeley-abc"))
    GTEST_SKIP() << "yosys or berkeley-abc is not installed";
  for (const int mode : {1, 2}) {
    for (const bool broken : {false, true}) {
      SCOPED_TRACE(std::to_string(mode) + (broken ? " broken" : ""));
      Demo demo;
      demo.fct.name = "comb";
      AddVar(demo.fct, Role::In, "a", 1);
      AddVar(demo.fct, Role::In, "b", 2);
      AddVar(demo.fct, Role::Out, "y", 3);
      DemoModel(demo.model);
      demo.model.macrocells.items().pop_back();
      demo.model.declared = {};
      demo.model.signal_end = 6;
      if (broken) demo.model.macrocells.at(1).terms.at(1).at(2).ports.at(2).signal = "a";
      ScratchDir dir;
      Write(dir / "comb.vo", DemoText(mode, demo));
      Write(dir / "design.blif", ".model design\n.inputs a b\n.outputs y\n.names a b y\n10 1\n.end\n");
      EXPECT_EQ(
          yosys_abc::ModelEquivalent(dir.path(), "comb", dir / "comb.vo", dir / "design.blif", Library()),
          broken ? 1 : 0);
    }
  }
}

}  // namespace verilog_model_test
