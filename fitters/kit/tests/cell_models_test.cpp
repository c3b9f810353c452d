// The simulation models of the "aprim.lib" cells (Shared/verilog/aprim_cells.v and the VHDL
// library qrnl_vtl in Shared/vhdl/qrnl_vtl.vhd): every cell of the library has a Verilog
// module and a VHDL entity and component with its ports; iverilog and ghdl accept them; the
// register and driver cells behave as the timing models tie them (reset and set on their
// level, enable, T toggling, latch transparency, tri-state Z, a BIBUF that drives PAD
// and reads it back on Q), the same in both languages; and vvp annotates every IOPATH form of the kit's SDF
// file onto the Verilog cells without a warning.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "fitters/kit/lib/cell_reader.hpp"
#include "tests/support/checkers.hpp"
#include "tests/support/program_runner.hpp"
#include "tests/support/scratch_dir_test.hpp"

namespace drom::fitkit {
namespace cell_models_test {

namespace fs = std::filesystem;
using Ports = std::vector<std::string>;

const fs::path kShared = fs::path(DROM_APRIM_LIB).parent_path();
const fs::path kVerilogCells = kShared / "verilog" / "aprim_cells.v";
const fs::path kVhdlCells = kShared / "vhdl" / "qrnl_vtl.vhd";

void AddPin(Ports& ports, const std::string& name) {
  if (!name.empty() && name != "*" && std::find(ports.begin(), ports.end(), name) == ports.end())
    ports.push_back(name);
}

void ExprInputs(const LibExpr& expr, Ports& ports) {
  if (expr.type == kLibExprVar) AddPin(ports, expr.text);
  for (const auto& child : expr.children) ExprInputs(*child, ports);
}

// The library's cells with their pins: a gate's output first, then its inputs in the order
// its function names them (the order a model connects them by position).
struct LibraryCell {
  Ports ports;
  bool gate = false;
};
std::map<std::string, LibraryCell> LibraryCells() {
  std::ostringstream console;
  KitRun run(console);
  CellLibrary* library = nullptr;
  EXPECT_EQ(LibInterfReadLib(run, DROM_APRIM_LIB, nullptr, nullptr, &library), 1) << console.str();
  std::map<std::string, LibraryCell> cells;
  if (library == nullptr) return cells;
  for (const LibCellPtr& cell : library->cells) {
    Ports ports;
    if (const auto* gate = std::get_if<LibGate>(&cell->body)) {
      AddPin(ports, gate->output);
      if (gate->expression) ExprInputs(*gate->expression, ports);
    } else if (const auto* prim = std::get_if<LibPrimitive>(&cell->body)) {
      for (const std::string* pin : {&prim->out, &prim->data, &prim->clock, &prim->reset, &prim->set,
                                     &prim->enable, &prim->oe, &prim->out_bar, &prim->out_z})
        AddPin(ports, *pin);
    } else if (const auto* buffer = std::get_if<LibBuffer>(&cell->body)) {
      for (const std::string* pin : {&buffer->out, &buffer->in, &buffer->en, &buffer->pad})
        AddPin(ports, *pin);
    }
    cells[LibCellName(*cell)] = LibraryCell{ports, cell->kind == kLibGate};
  }
  return cells;
}

Ports SplitNames(const std::string& text) {
  Ports names;
  std::stringstream in(text);
  std::string name;
  while (std::getline(in, name, ',')) {
    name.erase(0, name.find_first_not_of(" \t\n"));
    name.erase(name.find_last_not_of(" \t\n") + 1);
    names.push_back(name);
  }
  return names;
}

// "module NAME (ports);" of the Verilog file.
std::map<std::string, Ports> VerilogModules(const std::string& text) {
  std::map<std::string, Ports> modules;
  const std::regex head(R"(\nmodule (\w+) \(([^)]*)\);)");
  for (std::sregex_iterator it(text.begin(), text.end(), head), end; it != end; ++it)
    modules[(*it)[1]] = SplitNames((*it)[2]);
  return modules;
}

// The PORT clause of each ENTITY (entities) or COMPONENT (components) of the VHDL file:
// names in order, with the clause's text.
struct VhdlUnit {
  Ports ports;
  std::string clause;
};
std::map<std::string, VhdlUnit> VhdlUnits(const std::string& text, const std::string& word) {
  std::map<std::string, VhdlUnit> units;
  const std::regex unit("\n *" + word + R"( (\w+)(?: IS)?\n(?: *GENERIC[^\n]*\n)? *(PORT \(([^\n]*)\);))");
  for (std::sregex_iterator it(text.begin(), text.end(), unit), end; it != end; ++it) {
    VhdlUnit u;
    u.clause = (*it)[2];
    std::stringstream groups((*it)[3]);
    std::string group;
    while (std::getline(groups, group, ';')) {
      const Ports names = SplitNames(group.substr(0, group.find(':')));
      u.ports.insert(u.ports.end(), names.begin(), names.end());
    }
    units[(*it)[1]] = u;
  }
  return units;
}

Ports Sorted(Ports ports) {
  std::sort(ports.begin(), ports.end());
  return ports;
}

// Every cell of the library has a module and an entity with its ports, and nothing else is
// there; gates list their output first and their inputs in the library's order; the
// package's component of each cell declares the entity's ports.
TEST(KitCellModels, ModelsMatchTheLibrary) {
  const std::map<std::string, LibraryCell> cells = LibraryCells();
  ASSERT_GE(cells.size(), 140u);
  const std::map<std::string, Ports> modules = VerilogModules(test_support::read_text(kVerilogCells));
  const std::string vhdl = test_support::read_text(kVhdlCells);
  const std::map<std::string, VhdlUnit> entities = VhdlUnits(vhdl, "ENTITY");
  const std::map<std::string, VhdlUnit> components = VhdlUnits(vhdl, "COMPONENT");
  EXPECT_EQ(modules.size(), cells.size());
  EXPECT_EQ(entities.size(), cells.size());
  EXPECT_EQ(components.size(), cells.size());
  for (const auto& [name, cell] : cells) {
    SCOPED_TRACE(name);
    const Ports& ports = cell.ports;
    ASSERT_EQ(modules.count(name), 1u);
    ASSERT_EQ(entities.count(name), 1u);
    ASSERT_EQ(components.count(name), 1u);
    if (cell.gate) {
      EXPECT_EQ(modules.at(name), ports);
    } else {
      EXPECT_EQ(Sorted(modules.at(name)), Sorted(ports));
    }
    EXPECT_EQ(Sorted(entities.at(name).ports), Sorted(ports));
    EXPECT_EQ(components.at(name).clause, entities.at(name).clause);
  }
  // The ports the timing model connects, by name.
  EXPECT_EQ(modules.at("DFFEARS"), (Ports{"Q", "D", "CLK", "AR", "AS", "CE"}));
  EXPECT_EQ(modules.at("TFFEARS"), (Ports{"Q", "T", "CLK", "AR", "AS", "CE"}));
  EXPECT_EQ(modules.at("LATCH"), (Ports{"Q", "D", "EN", "AR", "AS", "CE"}));
  EXPECT_EQ(modules.at("TRI"), (Ports{"Q", "A", "EN"}));
  EXPECT_EQ(modules.at("BIBUF"), (Ports{"Q", "A", "EN", "PAD"}));
  EXPECT_EQ(modules.at("INV"), (Ports{"QN", "A"}));
  EXPECT_EQ(modules.at("AND3"), (Ports{"Q", "A1", "A2", "A3"}));
}

// A run of an outside program in `dir`; its output and its messages in one text.
std::string RunIn(const fs::path& dir, const std::string& program, const std::vector<std::string>& words,
                  int* status = nullptr) {
  fs::create_directories(dir / "tools");
  const test_support::ProgramRun run = test_support::run_captured_in(dir, program, words, dir / "tools");
  if (status != nullptr) *status = run.status;
  return run.out + run.err;
}

// iverilog (with specify blocks) and ghdl (VHDL-93 and -2008) accept the models without a
// message.
TEST(KitCellModels, ToolsAcceptTheModels) {
  test_support::ScratchDir scratch;
  if (test_support::have_checker("iverilog")) {
    int status = -1;
    EXPECT_EQ(RunIn(scratch.path(), test_support::checker_path("iverilog"),
                    {"-gspecify", "-Wall", "-o", "cells.vvp", kVerilogCells.string()}, &status),
              "");
    EXPECT_EQ(status, 0);
  }
  if (test_support::have_checker("ghdl")) {
    for (const char* standard : {"--std=93", "--std=08"}) {
      int status = -1;
      EXPECT_EQ(RunIn(scratch.path(), test_support::checker_path("ghdl"),
                      {"-a", standard, "--work=qrnl_vtl", kVhdlCells.string()}, &status),
                "")
          << standard;
      EXPECT_EQ(status, 0) << standard;
    }
  }
}

// The steps of the behaviour check: the inputs d t clk ar as ce len a oe, then the outputs
// of DFFEARS, TFFEARS and LATCH (sharing d/t, clk or len, ar, as, ce), TRI and BIBUF (sharing
// a, oe; BIBUF's Q and PAD on nets of their own) after the step. One input changes at a
// time where two changes would race.
struct Step {
  const char* inputs;   // d t clk ar as ce len a oe
  const char* outputs;  // qd qt ql qz qb pad
};
const Step kSteps[] = {
    {"000001000", "000zzz"},                           // power-up at 0
    {"110001000", "000zzz"}, {"111001000", "110zzz"},  // rising clock: D loads, T toggles
    {"110001000", "110zzz"}, {"110101000", "000zzz"},  // reset acts on its level, without a clock
    {"111101000", "000zzz"},                           // a clock edge while reset is high changes nothing
    {"110111000", "000zzz"},                           // reset and set high: reset wins
    {"110011000", "111zzz"},                           // reset released while set is high: set acts at once
    {"010001000", "111zzz"},                           // latch closed (len low) holds
    {"010001100", "110zzz"},                           // latch open: Q follows D
    {"110001100", "111zzz"}, {"110000100", "111zzz"},  // CE low closes the latch
    {"010000100", "111zzz"}, {"010001100", "110zzz"},  // CE high opens it again
    {"010001000", "110zzz"}, {"110001000", "110zzz"},  // closed latch ignores D
    {"010000000", "110zzz"}, {"011000000", "110zzz"},  // rising clock with CE low: registers hold
    {"000001000", "110zzz"}, {"001001000", "010zzz"},  // D = 0 loads, T = 0 holds
    {"010001000", "010zzz"}, {"011001000", "000zzz"},  // T = 1 toggles
    {"010001011", "000111"},                           // drivers enabled: Q (PAD) follows A
    {"010001001", "000000"}, {"010001000", "000zzz"},  // disabled: Z
    {"010001010", "000zzz"},
};
const char* const kInputNames[] = {"d", "t", "clk", "ar", "aset", "ce", "len", "a", "oe"};

std::string ExpectedLines(bool primitives) {
  std::string lines;
  for (const Step& step : kSteps) {
    lines += step.outputs;
    if (primitives) lines += std::string(step.outputs, 2);  // PRIM_DFFE and PRIM_TFFE
    lines += "\n";
  }
  return lines;
}

// A Verilog bench of the cells connected by port name, as the timing model connects them,
// with the primitives PRIM_DFFE and PRIM_TFFE instantiated without instance names beside.
std::string VerilogBench() {
  std::string text =
      "`timescale 1ns / 1ns\nmodule bench;\n  reg d, t, clk, ar, aset, ce, len, a, oe;\n"
      "  wire qd, qt, ql, qz, qb, pad, pd, pt;\n"
      "  DFFEARS DFFEARS_1 (.Q(qd), .D(d), .CLK(clk), .AR(ar), .AS(aset), .CE(ce));\n"
      "  TFFEARS TFFEARS_2 (.Q(qt), .T(t), .CLK(clk), .AR(ar), .AS(aset), .CE(ce));\n"
      "  LATCH LATCH_3 (.Q(ql), .D(d), .EN(len), .AR(ar), .AS(aset), .CE(ce));\n"
      "  TRI TRI_4 (.Q(qz), .A(a), .EN(oe));\n"
      "  BIBUF BIBUF_5 (.Q(qb), .A(a), .EN(oe), .PAD(pad));\n"
      "  PRIM_DFFE (pd, d, clk, ar, aset, ce);\n"
      "  PRIM_TFFE (pt, t, clk, ar, aset, ce);\n"
      "  initial begin\n";
  for (const Step& step : kSteps) {
    for (int i = 0; i < 9; ++i)
      text += std::string("    ") + kInputNames[i] + " = 1'b" + step.inputs[i] + ";\n";
    text += "    #5 $display(\"%b%b%b%b%b%b%b%b\", qd, qt, ql, qz, qb, pad, pd, pt);\n    #5;\n";
  }
  return text + "  end\nendmodule\n";
}

// The same bench in VHDL, binding the cells through the package's components (one with
// the generic map of the model's second mode).
std::string VhdlBench() {
  std::string text =
      "LIBRARY IEEE;\nUSE IEEE.std_logic_1164.all;\nUSE std.textio.all;\nLIBRARY qrnl_vtl;\n"
      "USE qrnl_vtl.VCOMPONENTS.all;\n\nENTITY bench IS\nEND bench;\n\nARCHITECTURE steps OF bench IS\n"
      "  SIGNAL d, t, clk, ar, aset, ce, len, a, oe : std_logic;\n"
      "  SIGNAL qd, qt, ql, qz, qb, pad : std_logic;\n"
      "  FUNCTION ch (s : std_logic) RETURN character IS\n  BEGIN\n    CASE s IS\n"
      "      WHEN '0' => RETURN '0';\n      WHEN '1' => RETURN '1';\n      WHEN 'Z' => RETURN 'z';\n"
      "      WHEN OTHERS => RETURN 'x';\n    END CASE;\n  END ch;\nBEGIN\n"
      "DFFEARS_1: DFFEARS\n"
      "    GENERIC MAP (data_pin => \"q0_aD\", treg => 2 ps, trsu => 2 ns, trh => 2 ps, trpr => 2 ns, trcl "
      "=> 2 ns)\n"
      "    PORT MAP (Q => qd, D => d, CLK => clk, AR => ar, AS => aset, CE => ce);\n"
      "TFFEARS_2: TFFEARS\n    PORT MAP (Q => qt, T => t, CLK => clk, AR => ar, AS => aset, CE => ce);\n"
      "LATCH_3: LATCH\n    PORT MAP (Q => ql, D => d, EN => len, AR => ar, AS => aset, CE => ce);\n"
      "TRI_4: TRI\n    GENERIC MAP (ttri => 2 ns, ttxz => 2 ns, ttzx => 2 ns)\n"
      "    PORT MAP (Q => qz, A => a, EN => oe);\n"
      "BIBUF_5: BIBUF\n    PORT MAP (Q => qb, A => a, EN => oe, PAD => pad);\n"
      "PROCESS\n  VARIABLE l : line;\nBEGIN\n";
  for (const Step& step : kSteps) {
    for (int i = 0; i < 9; ++i)
      text += std::string("  ") + kInputNames[i] + " <= '" + step.inputs[i] + "';\n";
    text +=
        "  WAIT FOR 5 ns;\n  write(l, ch(qd) & ch(qt) & ch(ql) & ch(qz) & ch(qb) & ch(pad));\n"
        "  writeline(output, l);\n  WAIT FOR 5 ns;\n";
  }
  return text + "  WAIT;\nEND PROCESS;\nEND steps;\n";
}

TEST(KitCellModels, RegistersAndDriversBehaveInIverilog) {
  if (!test_support::have_checker("iverilog") || !test_support::have_checker("vvp"))
    GTEST_SKIP() << "iverilog or vvp is not installed";
  test_support::ScratchDir scratch;
  std::ofstream(scratch / "bench.v") << VerilogBench();
  int status = -1;
  EXPECT_EQ(RunIn(scratch.path(), test_support::checker_path("iverilog"),
                  {"-o", "bench.vvp", "bench.v", kVerilogCells.string()}, &status),
            "");
  ASSERT_EQ(status, 0);
  EXPECT_EQ(RunIn(scratch.path(), test_support::checker_path("vvp"), {"-n", "bench.vvp"}),
            ExpectedLines(true));
}

TEST(KitCellModels, RegistersAndDriversBehaveInGhdl) {
  if (!test_support::have_checker("ghdl")) GTEST_SKIP() << "ghdl is not installed";
  test_support::ScratchDir scratch;
  std::ofstream(scratch / "bench.vhd") << VhdlBench();
  const std::string ghdl = test_support::checker_path("ghdl");
  int status = -1;
  EXPECT_EQ(RunIn(scratch.path(), ghdl, {"-a", "--work=qrnl_vtl", kVhdlCells.string()}, &status), "");
  ASSERT_EQ(status, 0);
  EXPECT_EQ(RunIn(scratch.path(), ghdl, {"-a", "bench.vhd"}, &status), "");
  ASSERT_EQ(status, 0);
  EXPECT_EQ(RunIn(scratch.path(), ghdl, {"-e", "bench"}, &status), "");
  ASSERT_EQ(status, 0);
  EXPECT_EQ(RunIn(scratch.path(), ghdl, {"-r", "bench"}, &status), ExpectedLines(false));
  EXPECT_EQ(status, 0);
}

// Power-up in both languages, as a fitted model's cells meet it at time 0: a register whose
// clock comes through an inverter from a pin at 0 (the clock rises from unknown to 1) and
// whose data is 1 loads nothing, nor does a clock reaching an unknown level from 0; nor
// does that clock while the reset or set, through slower gates, has no level yet (late:
// unknown until 2 ns); an open latch whose data reads its own output back through a gate
// keeps its power-up 0. Only a later rising edge from 0 loads the registers.
const char* const kPowerUpVerilog = R"(`timescale 1ns / 1ns
module bench;
  reg clk = 1'b0, pclk = 1'b0, d = 1'b1, a = 1'b1, r = 1'b0;
  wire nclk, xclk, dl, qd, qp, ql, qx, late, qr, qs, qt, qe;
  assign nclk = ~clk;
  assign xclk = pclk ? 1'bx : 1'b0;
  assign dl = a & ql;
  assign #2 late = r;
  DFFEARS DFFEARS_1 (.Q(qd), .D(d), .CLK(nclk), .AR(1'b0), .AS(1'b0), .CE(1'b1));
  PRIM_DFF (qp, d, nclk, 1'b0, 1'b0);
  PRIM_DFF (qx, d, xclk, 1'b0, 1'b0);
  LATCH LATCH_2 (.Q(ql), .D(dl), .EN(1'b1), .AR(1'b0), .AS(1'b0), .CE(1'b1));
  DFFEARS DFFEARS_3 (.Q(qr), .D(d), .CLK(nclk), .AR(late), .AS(1'b0), .CE(1'b1));
  DFFEARS DFFEARS_4 (.Q(qs), .D(d), .CLK(nclk), .AR(1'b0), .AS(late), .CE(1'b1));
  TFFEARS TFFEARS_5 (.Q(qt), .T(d), .CLK(nclk), .AR(late), .AS(late), .CE(1'b1));
  PRIM_DFF (qe, d, nclk, late, late);
  initial begin
    #5 $display("%b%b%b%b %b%b%b%b", qd, qp, ql, qx, qr, qs, qt, qe);
    pclk = 1'b1;
    #5 $display("%b%b%b%b %b%b%b%b", qd, qp, ql, qx, qr, qs, qt, qe);
    clk = 1'b1;
    #5 clk = 1'b0;
    #5 $display("%b%b%b%b %b%b%b%b", qd, qp, ql, qx, qr, qs, qt, qe);
  end
endmodule
)";

const char* const kPowerUpVhdl = R"(LIBRARY IEEE;
USE IEEE.std_logic_1164.all;
USE std.textio.all;
LIBRARY qrnl_vtl;
USE qrnl_vtl.VCOMPONENTS.all;

ENTITY bench IS
END bench;

ARCHITECTURE steps OF bench IS
  SIGNAL clk, r : std_logic := '0';
  SIGNAL d, a : std_logic := '1';
  SIGNAL nclk, dl, qd, ql, late, qr, qs, qt : std_logic;
  FUNCTION ch (s : std_logic) RETURN character IS
  BEGIN
    CASE s IS
      WHEN '0' => RETURN '0';
      WHEN '1' => RETURN '1';
      WHEN OTHERS => RETURN 'x';
    END CASE;
  END ch;
BEGIN
  nclk <= NOT clk;
  dl <= a AND ql;
  late <= r AFTER 2 ns;
  DFFEARS_1: DFFEARS PORT MAP (Q => qd, D => d, CLK => nclk, AR => '0', AS => '0', CE => '1');
  LATCH_2: LATCH PORT MAP (Q => ql, D => dl, EN => '1', AR => '0', AS => '0', CE => '1');
  DFFEARS_3: DFFEARS PORT MAP (Q => qr, D => d, CLK => nclk, AR => late, AS => '0', CE => '1');
  DFFEARS_4: DFFEARS PORT MAP (Q => qs, D => d, CLK => nclk, AR => '0', AS => late, CE => '1');
  TFFEARS_5: TFFEARS PORT MAP (Q => qt, T => d, CLK => nclk, AR => late, AS => late, CE => '1');
  PROCESS
    VARIABLE l : line;
  BEGIN
    WAIT FOR 5 ns;
    write(l, ch(qd) & ch(ql) & ' ' & ch(qr) & ch(qs) & ch(qt));
    writeline(output, l);
    clk <= '1';
    WAIT FOR 5 ns;
    clk <= '0';
    WAIT FOR 5 ns;
    write(l, ch(qd) & ch(ql) & ' ' & ch(qr) & ch(qs) & ch(qt));
    writeline(output, l);
    WAIT;
  END PROCESS;
END steps;
)";

TEST(KitCellModels, RegistersPowerUpAtZeroWhateverTheirClockAndDataDoAtTimeZero) {
  test_support::ScratchDir scratch;
  if (test_support::have_checker("iverilog") && test_support::have_checker("vvp")) {
    std::ofstream(scratch / "power.v") << kPowerUpVerilog;
    int status = -1;
    EXPECT_EQ(RunIn(scratch.path(), test_support::checker_path("iverilog"),
                    {"-o", "power.vvp", "power.v", kVerilogCells.string()}, &status),
              "");
    ASSERT_EQ(status, 0);
    EXPECT_EQ(RunIn(scratch.path(), test_support::checker_path("vvp"), {"-n", "power.vvp"}),
              "0000 0000\n0000 0000\n1100 1111\n");
  }
  if (test_support::have_checker("ghdl")) {
    std::ofstream(scratch / "power.vhd") << kPowerUpVhdl;
    const std::string ghdl = test_support::checker_path("ghdl");
    int status = -1;
    EXPECT_EQ(RunIn(scratch.path(), ghdl, {"-a", "--work=qrnl_vtl", kVhdlCells.string()}, &status), "");
    ASSERT_EQ(status, 0);
    EXPECT_EQ(RunIn(scratch.path(), ghdl, {"-a", "power.vhd"}, &status), "");
    ASSERT_EQ(status, 0);
    EXPECT_EQ(RunIn(scratch.path(), ghdl, {"--elab-run", "bench"}, &status), "00 000\n10 111\n");
    EXPECT_EQ(status, 0);
  }
}

// SDF entries in the form the kit's SDF writer prints: an ordinary cell (each input to the
// output), the bidirectional driver (each input to Q and to PAD) and a register (clock,
// reset and set as posedge paths, CE closing the list, then the timing checks).
std::string SdfCell(const std::string& type, const std::string& instance,
                    const std::vector<std::string>& paths) {
  std::string text =
      "    (CELL\n    (CELLTYPE \"" + type + "\")\n    (INSTANCE " + instance + ")\n    (DELAY (ABSOLUTE\n";
  for (std::size_t i = 0; i < paths.size(); ++i)
    text += "      (IOPATH " + paths[i] + (i + 1 < paths.size() ? ")\n" : ") )\n");
  return text + "    ))\n";
}

std::string SdfRegister(const std::string& type, const std::string& instance, const std::string& data,
                        const std::string& clock, int delay) {
  const std::string d =
      "(" + std::to_string(delay) + ":" + std::to_string(delay) + ":" + std::to_string(delay) + ")";
  std::string text =
      "    (CELL\n    (CELLTYPE \"" + type + "\")\n    (INSTANCE " + instance + ")\n    (DELAY (ABSOLUTE\n";
  for (const char* port : {clock.c_str(), "AR", "AS"})
    text += std::string("      (IOPATH (posedge ") + port + ") Q " + d + " " + d + ")\n";
  text += "     )\n    )\n    (TIMINGCHECK\n";
  text += "      (SETUP " + data + " (posedge " + clock + ") (3:3:3))\n";
  text += "      (HOLD " + data + " (posedge " + clock + ") (2:2:2))\n    ))\n";
  return text;
}

std::string Sdf(const std::string& and_input) {
  auto path = [](const std::string& in, const std::string& out, int delay) {
    const std::string d =
        "(" + std::to_string(delay) + ":" + std::to_string(delay) + ":" + std::to_string(delay) + ")";
    return in + " " + out + " " + d + " " + d;
  };
  return "(DELAYFILE\n(SDFVERSION \"1.0\")\n(DESIGN \"top\")\n(DATE\"01/02/03 04:05:06\")\n(VENDOR "
         "\"QUARN\")\n"
         "(PROGRAM \"QUARN FITTER\")\n(VERSION \"Version 1.5\")\n(DIVIDER . )\n(TIMESCALE 1ns)\n" +
         SdfCell("AND3", "AND3_0", {path("A1", "Q", 3), path("A2", "Q", 3), path(and_input, "Q", 3)}) +
         SdfCell("INV", "INV_1", {path("A", "QN", 1)}) + SdfCell("BUF", "BUF_2", {path("A", "Q", 2)}) +
         SdfCell("OR2", "OR2_3", {path("A1", "Q", 4), path("A2", "Q", 4)}) +
         SdfCell("XOR2", "XOR2_4", {path("A1", "Q", 5), path("A2", "Q", 5)}) +
         SdfRegister("DFFEARS", "DFFEARS_5", "D", "CLK", 4) +
         SdfRegister("TFFEARS", "TFFEARS_6", "T", "CLK", 4) + SdfRegister("LATCH", "LATCH_7", "D", "EN", 6) +
         SdfCell("TRI", "TRI_8", {path("A", "Q", 7), path("EN", "Q", 7)}) +
         SdfCell("BIBUF", "BIBUF_9",
                 {path("A", "Q", 8), path("A", "PAD", 9), path("EN", "Q", 8), path("EN", "PAD", 9)}) +
         ")\n";
}

// One instance of each kind the timing model uses, as its first mode writes them, and a
// gate delayed by its TPD parameter as the second mode writes it; every output change is
// printed with its time.
const char* const kSdfTop = R"(`timescale 1ns / 1ns
module top;
  reg a, b, c, clk, ar, as, ce, en;
  wire s_and, s_inv, s_buf, s_or, s_xor, qd, qt, ql, qz, qb, pad;
  parameter SDFFILE = "cells.sdo";
  initial $sdf_annotate(SDFFILE);
  AND3 AND3_0 (s_and, a, b, c);
  INV INV_1 (s_inv, a);
  BUF BUF_2 (s_buf, a);
  OR2 OR2_3 (s_or, a, b);
  XOR2 XOR2_4 (s_xor, a, ce);
  DFFEARS DFFEARS_5 (.Q(qd), .D(a), .CLK(clk), .AR(ar), .AS(as), .CE(ce));
  TFFEARS TFFEARS_6 (.Q(qt), .T(a), .CLK(clk), .AR(ar), .AS(as), .CE(ce));
  LATCH LATCH_7 (.Q(ql), .D(a), .EN(en), .AR(ar), .AS(as), .CE(ce));
  TRI TRI_8 (.Q(qz), .A(a), .EN(en));
  BIBUF BIBUF_9 (.Q(qb), .A(a), .EN(en), .PAD(pad));
  // The second mode: a gate's delay as its TPD parameter, and the register primitives.
  wire s_tpd, pd, pt, pl;
  AND3 AND3_10 (s_tpd, a, b, c);
  defparam AND3_10.TPD = 6;
  PRIM_DFF (pd, a, clk, ar, as);
  PRIM_TFF (pt, a, clk, ar, as);
  PRIM_LATCH (pl, a, en, ar, as, ce);
  always @(s_tpd) $display("tpd %0t %b", $time, s_tpd);
  always @(s_and) $display("and %0t %b", $time, s_and);
  always @(s_inv) $display("inv %0t %b", $time, s_inv);
  always @(s_buf) $display("buf %0t %b", $time, s_buf);
  always @(s_or) $display("or %0t %b", $time, s_or);
  always @(s_xor) $display("xor %0t %b", $time, s_xor);
  always @(qd) $display("dff %0t %b", $time, qd);
  always @(qt) $display("tff %0t %b", $time, qt);
  always @(ql) $display("latch %0t %b", $time, ql);
  always @(qz) $display("tri %0t %b", $time, qz);
  always @(qb) $display("bibuf.q %0t %b", $time, qb);
  always @(pad) $display("bibuf.pad %0t %b", $time, pad);
  initial begin
    a = 0; b = 0; c = 0; clk = 0; ar = 0; as = 0; ce = 1; en = 0;
    #100 a = 1; b = 1; c = 1;
    #100 clk = 1;
    #100 en = 1;
    #100 ar = 1;
    #100 $finish;
  end
endmodule
)";

// vvp annotates every IOPATH form of the SDF file without a message, and the delays reach
// the outputs (BIBUF.Q reads the pad back, so it changes with PAD); an IOPATH no cell has is
// reported, so the check can fail.
TEST(KitCellModels, SdfAnnotatesEveryPath) {
  if (!test_support::have_checker("iverilog") || !test_support::have_checker("vvp"))
    GTEST_SKIP() << "iverilog or vvp is not installed";
  test_support::ScratchDir scratch;
  std::ofstream(scratch / "top.v") << kSdfTop;
  int status = -1;
  EXPECT_EQ(RunIn(scratch.path(), test_support::checker_path("iverilog"),
                  {"-gspecify", "-o", "top.vvp", "top.v", kVerilogCells.string()}, &status),
            "");
  ASSERT_EQ(status, 0);
  std::ofstream(scratch / "cells.sdo") << Sdf("A3");
  const std::string run = RunIn(scratch.path(), test_support::checker_path("vvp"), {"-n", "top.vvp"});
  EXPECT_EQ(run.find("SDF"), std::string::npos) << run;
  for (const char* change : {"and 103 1", "inv 101 0", "buf 102 1", "or 104 1", "xor 105 0", "dff 204 1",
                             "tff 204 1", "latch 306 1", "tri 307 1", "bibuf.pad 309 1", "bibuf.q 309 1",
                             "dff 404 0", "tff 404 0", "latch 406 0", "tpd 106 1"})
    EXPECT_NE(run.find(std::string("\n") + change + "\n"), std::string::npos) << change << "\n" << run;

  std::ofstream(scratch / "cells.sdo") << Sdf("A4");
  EXPECT_NE(RunIn(scratch.path(), test_support::checker_path("vvp"), {"-n", "top.vvp"}).find("SDF WARNING"),
            std::string::npos);
}

}  // namespace cell_models_test
}  // namespace drom::fitkit
