// The VHDL view of the post-fit timing model: its text on small hand-made models (ports,
// buses, names that are no VHDL identifiers, both modes' statements), and ghdl's reading of it.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "fitters/kit/simout/sim_bus_groups.hpp"
#include "fitters/kit/simout/sim_writers.hpp"
#include "fitters/kit/simout/vhdl_names.hpp"
#include "fitters/kit/tests/fct_build.hpp"
#include "fitters/kit/tests/fct_verilog.hpp"
#include "fitters/kit/tests/sim_fit.hpp"
#include "fitters/kit/tests/vhdl_cosim.hpp"
#include "tests/support/scratch_dir_test.hpp"

namespace vhdl_model_test {

using namespace drom::fitkit;
using fct_build::AddVar;
using fct_build::Role;

// A host with a package code and a hold time, as a fitter has them.
class PackageHost : public KitHost {
 public:
  std::optional<std::string> DevPackageCode() override { return "P7180C68"; }
  int DevHoldTime() override { return 4; }
};

// A port {direction, name, signal, delay}.
using PortRow = std::tuple<int, std::string, std::string, int>;

SimCell Cell(int kind, int index, const std::vector<PortRow>& ports) {
  SimCell cell;
  cell.kind = kind;
  cell.index = index;
  for (const auto& [direction, name, signal, delay] : ports)
    cell.ports.add(SimPort{direction, name, signal, delay});
  cell.inputs = kind == kSimBibuf ? 2 : cell.ports.count() - 1;
  cell.type = SimCellTypeName(cell, true);
  return cell;
}

constexpr int In = kSimPortInput, Out = kSimPortOutput;

// A system with the given inputs and outputs (Ids in order) and nothing else.
Fct Design(const std::vector<std::string>& inputs, const std::vector<std::string>& outputs) {
  Fct fct;
  fct.name = "c:\\work\\top.tt2";
  int id = 0;
  for (const std::string& name : inputs) AddVar(fct, Role::In, name, ++id);
  for (const std::string& name : outputs) AddVar(fct, Role::Out, name, ++id);
  return fct;
}

// The text between "ENTITY top IS\n" and "END top;".
std::string EntityPart(const std::string& text) {
  const std::size_t from = text.find("ENTITY top IS\n");
  const std::size_t to = text.find("END top;");
  return from == std::string::npos || to == std::string::npos ? "" : text.substr(from + 14, to - from - 14);
}

TEST(KitVhdlModel, IdentifiersAreKeptOrEscaped) {
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"abc", "abc"},
      {"Q_1", "Q_1"},
      {"X_OO_OO_", "\\X_OO_OO_\\"},
      {"Q__D", "\\Q__D\\"},
      {"out", "\\out\\"},
      {"SIGNAL", "\\SIGNAL\\"},
      {"1A", "\\1A\\"},
      {"_a", "\\_a\\"},
      {"a.b", "\\a.b\\"},
      {"a\\b", "\\a\\\\b\\"},
      // Names that begin like an operator, or are the model's cells, units and types, are
      // names like any other: the view writes its own names in full where they meet.
      {"ns", "ns"},
      {"ps", "ps"},
      {"std_logic", "std_logic"},
      {"AND3", "AND3"},
      {"inv", "inv"},
      {"ANDY", "ANDY"},
      {"DFFEARS", "DFFEARS"},
      {"xor84", "xor84"},
      {"or8", "or8"},
      {"nor2", "nor2"},
      // Reserved words, and the libraries the model names.
      {"xor", "\\xor\\"},
      {"Or", "\\Or\\"},
      {"std", "\\std\\"},
      {"IEEE", "\\IEEE\\"},
      {"qrnl_vtl", "\\qrnl_vtl\\"},
  };
  for (const auto& [name, expected] : rows) {
    SCOPED_TRACE(name);
    EXPECT_EQ(VhdlIdentifier(name), expected);
  }
}

// Ports of the entity: scalars, buses as vectors (only where the vector is well formed),
// descending buses from the run's bus table, bidirectional ports, no port at all.
TEST(KitVhdlModel, PortsAndBusGroups) {
  struct Row {
    std::vector<std::string> inputs, outputs, bidirectional;
    std::vector<EdifBus> bus_table;
    std::string ports;
  };
  const std::vector<Row> rows = {
      {{}, {"Q_0", "Q_1", "Q_2"}, {}, {}, "    PORT (\n      Q : out std_logic_vector (0 to 2));\n"},
      {{}, {"X_1"}, {}, {}, "    PORT (\n      X_1 : out std_logic);\n"},
      {{"a"},
       {"Q_0", "Q_2"},
       {},
       {},
       "    PORT (\n      a : in std_logic;\n      Q_0 : out std_logic;\n"
       "      Q_2 : out std_logic);\n"},
      {{"D_1"}, {"D_2"}, {}, {}, "    PORT (\n      D_1 : in std_logic;\n      D_2 : out std_logic);\n"},
      {{"Q"},
       {"Q_0", "Q_1"},
       {},
       {},
       "    PORT (\n      Q : in std_logic;\n      Q_0 : out std_logic;\n"
       "      Q_1 : out std_logic);\n"},
      {{},
       {"Q_2", "Q_1", "Q_0"},
       {},
       {{3, "q"}},
       "    PORT (\n      Q : out std_logic_vector (2 downto 0));\n"},
      {{"D_1", "c", "D_0"},
       {"Y", "Q_10", "Q_9"},
       {},
       {},
       "    PORT (\n      c : in std_logic;\n      D : in std_logic_vector (0 to 1);\n"
       "      Q : out std_logic_vector (9 to 10);\n      Y : out std_logic);\n"},
      {{},
       {"P_0", "P_1", "z"},
       {"P_0", "P_1", "z"},
       {},
       "    PORT (\n      P : inout std_logic_vector (0 to 1);\n      z : inout std_logic);\n"},
      {{}, {}, {}, {}, ""},
      {{"in"},
       {"X_OO_OO_"},
       {},
       {},
       "    PORT (\n      \\in\\ : in std_logic;\n      \\X_OO_OO_\\ : out std_logic);\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.ports);
    std::ostringstream console;
    KitRun run(console);
    for (const std::string& name : row.bidirectional) run.host->Lists().bidirectional_bufs.add(name);
    for (const EdifBus& entry : row.bus_table) run.EdifBuses.add(entry);
    const Fct fct = Design(row.inputs, row.outputs);
    for (const int mode : {1, 2}) EXPECT_EQ(EntityPart(SimVhdlText(run, fct, SimModel{}, mode)), row.ports);
  }
}

// A name with an alias pair is no port of the entity.
TEST(KitVhdlModel, AliasedSignalsAreNoPorts) {
  std::ostringstream console;
  KitRun run(console);
  Fct fct = Design({"a"}, {"q", "r"});
  fct_build::AddAlias(fct, "r", "R_PIN");
  EXPECT_EQ(EntityPart(SimVhdlText(run, fct, SimModel{}, 1)),
            "    PORT (\n      a : in std_logic;\n      q : out std_logic);\n");
}

// A model with a tri-state pin driven through a generated signal, a bus output, a register
// and gates: the head, the signal list and the statements of both modes.
SimModel SmallModel() {
  SimModel model;
  SimMacrocell record;
  SimOutBuf out;
  out.driver = Cell(kSimTri, 9, {{Out, "Q", "s_3", 0}, {In, "A", "r", 2}, {In, "EN", "vcc", 1}});
  record.out = out;
  SimRegister reg;
  reg.cell = Cell(kSimDReg, 2,
                  {{Out, "Q", "r", 0},
                   {In, "D", "d", 0},
                   {In, "CLK", "clk", 1},
                   {In, "AR", "gnd", 0},
                   {In, "AS", "gnd", 0},
                   {In, "CE", "vcc", 0}});
  record.reg = reg;
  record.ands.add(Cell(kSimAnd, 5, {{Out, "Q", "d", 0}, {In, "A1", "a", 2}, {In, "A2", "pin", 3}}));
  List<SimCell> term;
  term.add(Cell(kSimInv, 6, {{Out, "QN", "Y_1", 0}, {In, "A", "a", 0}}));
  term.add(Cell(kSimBuf, 7, {{Out, "Q", "Y_0", 0}, {In, "A", "X_OO_OO_", 5}}));
  record.terms.add(term);
  model.macrocells.add(record);
  model.declared.add("r");
  model.declared.add("d");
  model.declared.add("pin");  // a port: never declared again
  model.assignments.add(SimPort{Out, "pin", "s_3", 0});
  model.first_signal = 3;
  model.signal_end = 4;
  return model;
}

Fct SmallDesign() { return Design({"a", "clk", "X_OO_OO_"}, {"pin", "Y_0", "Y_1"}); }

TEST(KitVhdlModel, ModeOneInstantiatesLibraryCells) {
  std::ostringstream console;
  KitRun run(console);
  const Fct fct = SmallDesign();
  const std::string text = SimVhdlText(run, fct, SmallModel(), 1);
  EXPECT_EQ(
      text.rfind(
          "LIBRARY IEEE;\nUSE IEEE.std_logic_1164.all;\n\nLIBRARY qrnl_vtl;\nUSE qrnl_vtl.VCOMPONENTS.all;\n"
          "\nENTITY top IS\n",
          0),
      0U);
  EXPECT_NE(text.find("ARCHITECTURE fitted  OF top IS\n"), std::string::npos);
  EXPECT_NE(
      text.find("\nSIGNAL gnd : std_logic;\nSIGNAL vcc : std_logic;\nSIGNAL r, d, s_3 : std_logic;\n\nBEGIN\n"
                "gnd <= '0';\nvcc <= '1';\npin <= s_3;\n"),
      std::string::npos)
      << text;
  // Every cell in view order; a port that reads the assigned pin reads its source.
  EXPECT_NE(
      text.find(
          "TRI_9: TRI\n    PORT MAP (Q => s_3, A => r, EN => vcc);\n"
          "DFFEARS_2: DFFEARS\n    PORT MAP (Q => r, D => d, CLK => clk, AR => gnd, AS => gnd, CE => vcc);\n"
          "AND2_5: AND2\n    PORT MAP (Q => d, A1 => a, A2 => s_3);\n"
          "INV_6: INV\n    PORT MAP (QN => Y(1), A => a);\n"
          "BUF_7: BUF\n    PORT MAP (Q => Y(0), A => \\X_OO_OO_\\);\n"
          "\nEND fitted;\n"),
      std::string::npos)
      << text;
  EXPECT_EQ(text.find("\nCOMPONENT"), std::string::npos);
  EXPECT_EQ(text.find("PROCESS"), std::string::npos);
}

TEST(KitVhdlModel, ModeTwoWritesDelaysAndGenerics) {
  std::ostringstream console;
  KitRun run(console);
  PackageHost host;
  run.host = &host;
  const Fct fct = SmallDesign();
  const std::string text = SimVhdlText(run, fct, SmallModel(), 2);
  EXPECT_NE(text.find("ARCHITECTURE P7180C68  OF top IS\n"), std::string::npos);
  EXPECT_NE(text.find("\nCOMPONENT TRI\n    GENERIC (ttri, ttxz, ttzx: TIME);\n"
                      "    PORT (A, EN : in std_logic; Q : out std_logic);\nEND COMPONENT;\n"
                      "FOR ALL : TRI USE ENTITY qrnl_vtl.TRI;\n"),
            std::string::npos)
      << text;
  EXPECT_NE(
      text.find("\nCOMPONENT DFFEARS\n    GENERIC (data_pin : STRING; treg, trsu, trh, trpr, trcl : TIME);\n"
                "    PORT (D, CLK, AR, AS, CE : in std_logic; Q : out std_logic);\nEND COMPONENT;\n"
                "FOR ALL : DFFEARS USE ENTITY qrnl_vtl.DFFEARS;\n"),
      std::string::npos);
  EXPECT_NE(text.find("\nPROCESS(a, clk, \\X_OO_OO_\\)\nBEGIN\n    ASSERT a /= 'X' OR Now = 0 ns\n"
                      "        REPORT \"Unknown value on a\"\n        SEVERITY Warning;\n    ASSERT clk"),
            std::string::npos)
      << text;
  EXPECT_NE(
      text.find("END PROCESS;\n\n"
                "TRI_9: TRI\n    GENERIC MAP (ttri => 4 ns, ttxz => 4 ns, ttzx => 4 ns)\n"
                "    PORT MAP (Q => s_3, A => r, EN => vcc);\n"
                "DFFEARS_2: DFFEARS\n    GENERIC MAP (data_pin => \"q0_aD\", treg => 4 ps, trsu => 4 ns, "
                "trh => 4 ps, trpr => 4 ns, trcl => 4 ns)\n"
                "    PORT MAP (Q => r, D => d, CLK => clk, AR => gnd, AS => gnd, CE => vcc);\n"
                "AND2_5: d <= TRANSPORT a AND s_3 AFTER 3 ns;\n"
                "INV_6: Y(1) <= TRANSPORT NOT a ;\n"
                "BUF_7: Y(0) <= TRANSPORT \\X_OO_OO_\\ AFTER 5 ns;\n"
                "\nEND P7180C68;\n"),
      std::string::npos)
      << text;
}

// The small model in ghdl, both modes, against a Verilog module written by hand for it
// (registers start at 0, as the library cells do); with the inverter's and the buffer's
// inputs swapped the comparison must fail.
TEST(KitVhdlModel, GhdlRunsTheSmallModelInBothModes) {
  if (!drom::test_support::have_checker("ghdl") || !verilog_cosim::Available())
    GTEST_SKIP() << "ghdl or iverilog missing";
  const verilog_cosim::Model reference{
      "module reference(a, clk, X_OO_OO_, pin, Y_0, Y_1);\n  input a, clk, X_OO_OO_;\n  output pin, Y_0, "
      "Y_1;\n"
      "  reg r = 1'b0;\n  always @(posedge clk) r <= a & r;\n  assign pin = r;\n  assign Y_1 = ~a;\n"
      "  assign Y_0 = X_OO_OO_;\nendmodule\n",
      "reference",
      {}};
  const verilog_cosim::Ports ports{{"a", "X_OO_OO_"}, {"clk"}, {"pin", "Y_0", "Y_1"}};
  verilog_cosim::Options options;
  options.cycles = 20;
  drom::test_support::ScratchDir dir;
  std::string error;
  const auto want = verilog_cosim::Simulate(reference, ports, options, dir.path(), "reference", error);
  ASSERT_TRUE(error.empty()) << error;
  const std::string bench = vhdl_cosim::Bench(verilog_cosim::Bench("top", ports, options), "top",
                                              {{"clk", "clk"}, {"a", "a"}, {"X_OO_OO_", "\\X_OO_OO_\\"}},
                                              {{"pin", "pin"}, {"Y_0", "Y(0)"}, {"Y_1", "Y(1)"}});
  SimModel broken = SmallModel();
  std::swap(broken.macrocells.at(1).terms.at(1).at(1).ports.at(2).signal,
            broken.macrocells.at(1).terms.at(1).at(2).ports.at(2).signal);
  for (const int mode : {1, 2}) {
    SCOPED_TRACE(mode);
    std::ostringstream console;
    KitRun run(console);
    const Fct fct = SmallDesign();
    const vhdl_cosim::Run good =
        vhdl_cosim::Simulate(SimVhdlText(run, fct, SmallModel(), mode), bench, dir.path());
    ASSERT_TRUE(good.error.empty()) << good.error;
    const auto same = verilog_cosim::Compare(want, good.samples, ports.outputs, options.cycles);
    EXPECT_TRUE(same.Equal()) << same.error;
    EXPECT_GT(same.compared, 100U);
    const vhdl_cosim::Run bad = vhdl_cosim::Simulate(SimVhdlText(run, fct, broken, mode), bench, dir.path());
    ASSERT_TRUE(bad.error.empty()) << bad.error;
    EXPECT_FALSE(verilog_cosim::Compare(want, bad.samples, ports.outputs, options.cycles).Equal());
  }
}

// Fixture fits: fitted systems on a fake fit (one macrocell per pin or node, fixed delays).
// The model of each, in both modes, runs in ghdl on the same vectors as the behavioural
// Verilog of the system in iverilog, and their outputs agree wherever the reference is
// known. Registers start at 0 in both (as the library cells do); reset and set are read as
// asynchronous and level-sensitive, reset winning, which is how the model's cells tie them.
// With one connection swapped (two literal cells' inputs) the comparison must fail.
struct FitCase {
  const char* name;
  const char* eqn;
  std::vector<std::pair<std::string, int>> reset;  // held in the first cycle
  std::vector<std::string> bidirectional = {};     // pins of bidirectional buffers
};

// A design whose names are also names of the model's own text, with a register clocked on
// the falling edge of its clock (its reset, the pin R, held in the first cycle).
const char* const kNamesDesign =
    "INORDER = CLK R ps s_0 s_1 AND2 std_logic now ns gnd DQ;\n"
    "OUTORDER = DFFEARS DD or8 xor84 TRI INV vcc;\n"
    "DFFEARS = DQ;\n"
    "DD = ps * s_0 + !AND2;\n"
    "or8 = s_1 * !std_logic + now;\n"
    "xor84 = ps * !s_0 + !ps * s_0 * ns;\n"
    "TRI = !s_1;\n"
    "INV = DQ * now;\n"
    "vcc = !gnd;\n"
    "EXTRA_WIRING =\nD_GATE r DFFEARS CLK FECK R * * * DD * * * * * DQ * *\n"
    "CONNECTORS =\nDQ DFFEARS\nDD *\n";

std::vector<FitCase> FitCases() {
  return {
      {"d_register",
       "INORDER = CLK A B R S E XQ;\nOUTORDER = X XD;\nX = XQ;\nXD = A * !B + !A * B;\n"
       "EXTRA_WIRING =\nD_GATE r X CLK RECK R S E * XD * * * * * XQ * *\nCONNECTORS =\nXQ X\nXD *\n",
       {{"R", 1}, {"S", 0}}},
      {"t_register_falling_edge",
       "INORDER = CLK A P TQ;\nOUTORDER = T TT;\nT = TQ;\nTT = A;\n"
       "EXTRA_WIRING =\nT_GATE r T CLK FECK * !P * * TT * * * * * TQ * *\nCONNECTORS =\nTQ T\nTT *\n",
       {{"P", 0}}},
      {"latch",
       "INORDER = G A B LQ;\nOUTORDER = L LD;\nL = LQ;\nLD = A * !B;\n"
       "EXTRA_WIRING =\nL_GATE r L G L1 * * * * LD * * * * * LQ * *\nCONNECTORS =\nLQ L\nLD *\n",
       {}},
      {"bus_of_gates",
       "INORDER = A B C;\nOUTORDER = Y_0 Y_1 Y_2;\nY_0 = A * B;\nY_1 = A + !C;\nY_2 = A * !B + B * C;\n",
       {}},
      {"tristate",
       "INORDER = A B E;\nOUTORDER = Y W;\nY = A * B;\nEXTRA_WIRING =\n"
       "TH_GATE r t * NULL * * * E Y * * * * * W * *\nCONNECTORS =\nY *\n",
       {}},
      {"bidirectional",
       "INORDER = A B E;\nOUTORDER = Y W R;\nY = A * !B;\nR = W * A + !W * B;\nEXTRA_WIRING =\n"
       "TH_GATE r W * NULL * * * E Y * * * * * W * *\nCONNECTORS =\nY *\n",
       {},
       {"W"}},
      // Design names that are the model's own too (cells, time units, std_logic, now, gnd and
      // vcc, the model's generated s_ signals beside a bus s) and a register on a falling edge.
      {"names", kNamesDesign, {{"R", 1}}},
  };
}

// Swaps the inputs of the first two literal cells (of terms or register controls) that read
// different signals in different groups (within one product term a swap may change nothing).
bool SwapOneConnection(SimModel& model) {
  std::vector<std::pair<SimPort*, int>> literals;  // {input, group}
  int group_number = 0;
  auto add = [&](List<SimCell>& cells) {
    ++group_number;
    for (SimCell& cell : cells) literals.emplace_back(&cell.ports.at(2), group_number);
  };
  for (SimMacrocell& record : model.macrocells) {
    for (List<SimCell>& term : record.terms) add(term);
    if (record.out) add(record.out->oe_literals);
    if (record.reg)
      for (SimTermGroup* group :
           {&record.reg->clock, &record.reg->reset, &record.reg->preset, &record.reg->enable})
        add(group->literals);
  }
  for (auto& [a, group_a] : literals)
    for (auto& [b, group_b] : literals)
      if (group_a != group_b && a->signal != b->signal) {
        std::swap(a->signal, b->signal);
        return true;
      }
  return false;
}

TEST(KitVhdlModel, FixtureFitsRunInGhdlAsTheDesign) {
  if (!drom::test_support::have_checker("ghdl") || !verilog_cosim::Available())
    GTEST_SKIP() << "ghdl or iverilog missing";
  for (const FitCase& row : FitCases()) {
    SCOPED_TRACE(row.name);
    sim_fit::Fit fit(row.eqn, row.bidirectional);
    ASSERT_TRUE(fit.fct) << fit.console.str();
    fit.fct->name = "top";
    const SimModel model = SimModelBuild(fit.run, *fit.fct);
    SimModel broken = model;
    ASSERT_TRUE(SwapOneConnection(broken));

    const verilog_cosim::Ports ports = verilog_cosim::PortsOf(*fit.fct);
    verilog_cosim::Options options;
    options.cycles = 40;
    options.reset = row.reset;
    fct_verilog::VerilogOptions verilog = verilog_cosim::ModuleOptions(ports, "reference");
    verilog.registers_start_at_zero = true;
    drom::test_support::ScratchDir dir;
    std::string error;
    const auto want = verilog_cosim::Simulate({fct_verilog::FctVerilog(*fit.fct, verilog), "reference", {}},
                                              ports, options, dir.path(), "reference", error);
    ASSERT_TRUE(error.empty()) << error;
    const List<SimBusGroup> groups = SimBusGroups(fit.run, *fit.fct);
    std::vector<vhdl_cosim::BenchPort> inputs, outputs;
    for (const auto* list : {&ports.clocks, &ports.inputs})
      for (const std::string& name : *list) inputs.push_back({name, VhdlName(name, groups)});
    for (const std::string& name : ports.outputs) outputs.push_back({name, VhdlName(name, groups)});
    const std::string bench =
        vhdl_cosim::Bench(verilog_cosim::Bench("top", ports, options), "top", inputs, outputs);
    for (const int mode : {1, 2}) {
      SCOPED_TRACE(mode);
      const std::string text = SimVhdlText(fit.run, *fit.fct, model, mode);
      const vhdl_cosim::Run good = vhdl_cosim::Simulate(text, bench, dir.path());
      ASSERT_TRUE(good.error.empty()) << good.error << text;
      const auto same = verilog_cosim::Compare(want, good.samples, ports.outputs, options.cycles);
      EXPECT_TRUE(same.Equal()) << same.error << "\n" << text;
      EXPECT_GT(same.compared, 40U);
      const vhdl_cosim::Run bad =
          vhdl_cosim::Simulate(SimVhdlText(fit.run, *fit.fct, broken, mode), bench, dir.path());
      ASSERT_TRUE(bad.error.empty()) << bad.error;
      EXPECT_FALSE(verilog_cosim::Compare(want, bad.samples, ports.outputs, options.cycles).Equal());
    }
  }
}

}  // namespace vhdl_model_test
