// The EDIF view of the post-fit timing model: cell definitions, instances and nets of small
// hand-made models (exact lines), one net per signal however many ports it joins, the
// design cell named after the design's file stem, its ports declared as the other views
// declare them (a pin read back INOUT), names that are no EDIF identifiers renamed, and
// every netlist passing the independent checker (edif_netlist_check.hpp), which in turn
// rejects broken netlists. Read back by the kit's EDIF reader against aprim.lib, the
// fixture fits' netlists compute the design's outputs (combinational ones) or simulate as
// the design in iverilog (registered ones).
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "fitters/kit/fct/netlist_edit.hpp"
#include "fitters/kit/fct/tree_ops.hpp"
#include "fitters/kit/fct/var_ops.hpp"
#include "fitters/kit/readers/edif_reader.hpp"
#include "fitters/kit/simout/edif_names.hpp"
#include "fitters/kit/simout/sim_writers.hpp"
#include "fitters/kit/tests/edif_netlist_check.hpp"
#include "fitters/kit/tests/edif_read.hpp"
#include "fitters/kit/tests/fct_build.hpp"
#include "fitters/kit/tests/fct_truth.hpp"
#include "fitters/kit/tests/fct_verilog.hpp"
#include "fitters/kit/tests/sim_fit.hpp"
#include "fitters/kit/tests/verilog_cosim.hpp"
#include "tests/support/scratch_dir_test.hpp"

namespace edif_out_test {

using namespace drom::fitkit;

// A cell from "PORT=signal" texts: the first port is the output, the others inputs; a port
// named PAD is an output too.
SimCell Cell(int kind, const std::string& type, int index, const std::vector<std::string>& ports) {
  SimCell cell;
  cell.kind = kind;
  cell.type = type;
  cell.index = index;
  cell.inputs = static_cast<int>(ports.size()) - 1;
  for (std::size_t i = 0; i < ports.size(); ++i) {
    const std::size_t eq = ports[i].find('=');
    SimPort port;
    port.name = ports[i].substr(0, eq);
    port.signal = ports[i].substr(eq + 1);
    port.direction = i == 0 || port.name == "PAD" ? kSimPortOutput : kSimPortInput;
    cell.ports.add(port);
  }
  return cell;
}

// A system of inputs and outputs, blank-separated names of any text (the view needs no
// equations).
FctPtr System(const std::string& name, const std::string& inputs, const std::string& outputs) {
  auto fct = std::make_unique<Fct>();
  fct->name = name;
  int id = 0;
  for (const auto& [names, role] :
       {std::pair{inputs, fct_build::Role::In}, std::pair{outputs, fct_build::Role::Out}}) {
    std::istringstream words(names);
    for (std::string word; words >> word;) fct_build::AddVar(*fct, role, word, ++id);
  }
  return fct;
}

// A registered output y = a * b + !a * c: two product terms, OR2, XOR2, a D register on
// the clock clk with an asynchronous reset r, and a tri-state driver always enabled.
SimModel RegisteredModel() {
  SimModel model;
  SimMacrocell mc;
  mc.out = SimOutBuf{Cell(kSimTri, "TRI", 9, {"Q=y", "A=yq", "EN=vcc"}), std::nullopt, {}};
  SimRegister reg;
  reg.cell = Cell(kSimDReg, "DFFEARS", 5, {"Q=yq", "D=yd", "CLK=s_5", "AR=s_6", "AS=gnd", "CE=vcc"});
  reg.clock.literals.add(Cell(kSimBuf, "BUF", 6, {"Q=s_5", "A=clk"}));
  reg.reset.literals.add(Cell(kSimBuf, "BUF", 7, {"Q=s_6", "A=r"}));
  mc.reg = reg;
  mc.xor_group = SimXor{Cell(kSimXor, "XOR2", 4, {"Q=yd", "A1=s_0", "A2=gnd"}), std::nullopt};
  mc.or_cell = Cell(kSimOr, "OR2", 0, {"Q=s_0", "A1=s_1", "A2=s_4"});
  mc.ands.add(Cell(kSimAnd, "AND2", 1, {"Q=s_1", "A1=s_2", "A2=s_3"}));
  mc.ands.add(Cell(kSimAnd, "AND2", 8, {"Q=s_4", "A1=s_7", "A2=s_8"}));
  List<SimCell> first, second;
  first.add(Cell(kSimBuf, "BUF", 2, {"Q=s_2", "A=a"}));
  first.add(Cell(kSimBuf, "BUF", 3, {"Q=s_3", "A=b"}));
  second.add(Cell(kSimInv, "INV", 10, {"QN=s_7", "A=a"}));
  second.add(Cell(kSimBuf, "BUF", 11, {"Q=s_8", "A=c"}));
  mc.terms.add(std::move(first));
  mc.terms.add(std::move(second));
  model.macrocells.add(std::move(mc));
  model.declared.add("yq");
  model.declared.add("yd");
  return model;
}

std::string Text(KitRun& run, const Fct& fct, const SimModel& model) {
  run.clock = [] { return std::time_t{0}; };
  return SimEdifText(run, fct, model);
}

// The net that holds the line `ref`, from "(net" to its closing line.
std::string NetWith(const std::string& text, const std::string& ref) {
  const std::size_t at = text.find(ref);
  if (at == std::string::npos) return "";
  const std::size_t start = text.rfind("(net ", at);
  const std::string close = "            )\n";
  const std::size_t end = text.find(close, at);
  return text.substr(start, end + close.size() - start);
}

int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

std::string Problems(const std::string& text) {
  std::string all;
  for (const std::string& problem : edif_netlist_check::Check(text)) all += problem + "\n";
  return all;
}

TEST(KitEdifOut, RegisteredOutputGivesTheExpectedNetlist) {
  KitRun run;
  FctPtr fct = System("/work/designs/top", "a b c clk r", "y");
  const SimModel model = RegisteredModel();
  const std::string text = Text(run, *fct, model);
  SCOPED_TRACE(text);
  EXPECT_EQ(Problems(text), "");
  EXPECT_EQ(text.substr(0, 89),
            "(edif top\n  (edifversion 2 0 0)\n  (ediflevel 0)\n  (keywordmap (keywordlevel 0))\n(status \n");
  // Each type once, with its first instance's ports.
  EXPECT_EQ(Count(text, "(cell AND2 (celltype GENERIC)"), 1);
  EXPECT_NE(
      text.find(
          "    (cell AND2 (celltype GENERIC)\n      (view netlist (viewtype NETLIST)\n        (interface\n"
          "          (port Q  (direction OUTPUT))\n          (port A1  (direction INPUT))\n"
          "          (port A2  (direction INPUT))\n        )\n      )\n    )\n"),
      std::string::npos);
  // The design cell bears the stem only, and the design names it.
  EXPECT_NE(text.find("    (cell top  (celltype GENERIC)\n"), std::string::npos);
  EXPECT_NE(text.find("(design PCB (cellref top (libraryref DESIGNS)))\n)\n"), std::string::npos);
  EXPECT_EQ(text.find("/work/designs"), std::string::npos);
  // Instances in model order: driver, register, its groups, XOR, OR, ANDs, literals.
  EXPECT_LT(text.find("(instance TRI_9 "), text.find("(instance DFFEARS_5 "));
  EXPECT_LT(text.find("(instance DFFEARS_5 "), text.find("(instance BUF_6 "));
  EXPECT_LT(text.find("(instance XOR2_4 "), text.find("(instance OR2_0 "));
  EXPECT_LT(text.find("(instance AND2_8 "), text.find("(instance BUF_2 "));
  // The AND's signal is one net of two ports, written at the AND's turn.
  EXPECT_EQ(NetWith(text, "(portref Q (instanceref AND2_8))"),
            "(net NET_11  (joined\n            (portref Q (instanceref AND2_8))\n"
            "            (portref A2 (instanceref OR2_0))\n            )\n");
  // A reset tied to gnd joins the one gnd net with PowGND.
  EXPECT_EQ(NetWith(text, "(portref AS (instanceref DFFEARS_5))"),
            "(net NET_3  (joined\n            (portref AS (instanceref DFFEARS_5))\n"
            "            (portref A2 (instanceref XOR2_4))\n            (portref Q (instanceref PowGND))\n"
            "            )\n");
  // A top output driven by a cell: its portref and the bare port.
  EXPECT_EQ(NetWith(text, "(portref Q (instanceref TRI_9))"),
            "(net NET_0  (joined\n            (portref Q (instanceref TRI_9))\n            (portref y)\n"
            "            )\n");
  EXPECT_EQ(run.sim_counters.net, 19);
}

// A design input read by several cells, and vcc tied to several ports: one net each, the
// design's port and PowVCC in it once.
TEST(KitEdifOut, OneNetPerSignal) {
  KitRun run;
  FctPtr fct = System("top", "a b c clk r", "y");
  const std::string text = Text(run, *fct, RegisteredModel());
  SCOPED_TRACE(text);
  EXPECT_EQ(Count(text, "(portref a)"), 1);
  EXPECT_EQ(Count(text, "(portref Q (instanceref PowVCC))"), 1);
  const std::string net_a = NetWith(text, "(portref a)");
  EXPECT_NE(net_a.find("(portref A (instanceref BUF_2))"), std::string::npos);
  EXPECT_NE(net_a.find("(portref A (instanceref INV_10))"), std::string::npos);
  const std::string net_vcc = NetWith(text, "(instanceref PowVCC)");
  EXPECT_NE(net_vcc.find("(portref EN (instanceref TRI_9))"), std::string::npos);
  EXPECT_NE(net_vcc.find("(portref CE (instanceref DFFEARS_5))"), std::string::npos);
}

// An assignment "pin <= signal" puts the pin in the signal's net.
TEST(KitEdifOut, AssignedPinJoinsItsSignal) {
  KitRun run;
  FctPtr fct = System("top", "a", "y");
  SimModel model;
  SimMacrocell mc;
  mc.out = SimOutBuf{Cell(kSimTri, "TRI", 1, {"Q=s_0", "A=s_1", "EN=vcc"}), std::nullopt, {}};
  mc.pass = Cell(kSimBuf, "BUF", 0, {"Q=s_1", "A=a"});
  model.macrocells.add(std::move(mc));
  model.assignments.add(SimPort{kSimPortOutput, "y", "s_0", 0, false});
  const std::string text = Text(run, *fct, model);
  EXPECT_EQ(Problems(text), "") << text;
  EXPECT_NE(NetWith(text, "(portref Q (instanceref TRI_1))").find("(portref y)"), std::string::npos) << text;
}

struct NameCase {
  const char* what;
  const char* design;
  const char* inputs;                 // EQN names
  std::vector<std::string> expected;  // lines that must appear
};

// Names that are no EDIF identifiers, names that differ in case only, and a design stem
// that is a cell type of the netlist are renamed; references use the identifier.
TEST(KitEdifOut, NamesThatAreNoIdentifiersAreRenamed) {
  const std::vector<NameCase> cases = {
      {"path with dots and dashes",
       "c:\\work\\my-top.x",
       "a",
       {"(edif (rename my_top \"my-top\")", "(cell (rename my_top \"my-top\")  (celltype GENERIC)",
        "(design PCB (cellref my_top (libraryref DESIGNS)))"}},
      {"stem that is a cell type", "/d/buf", "a", {"(cell (rename buf_1 \"buf\")  (celltype GENERIC)"}},
      {"no name", "", "a", {"(cell (rename N_ \"\")  (celltype GENERIC)"}},
      {"leading digit and a dot",
       "top",
       "a 1x x.y",
       {"(port (rename N_1x \"1x\")  (direction INPUT))", "(port (rename x_y \"x.y\")  (direction INPUT))"}},
      {"generated name taken by a later port",
       "top",
       "a x.y x_y",
       {"(port (rename x_y_1 \"x.y\")  (direction INPUT))", "(port x_y  (direction INPUT))"}},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.what);
    KitRun run;
    FctPtr fct = System(c.design, c.inputs, "y");
    SimModel model;
    SimMacrocell mc;
    mc.pass = Cell(kSimBuf, "BUF", 0, {"Q=y", "A=a"});
    model.macrocells.add(std::move(mc));
    const std::string text = Text(run, *fct, model);
    for (const std::string& line : c.expected)
      EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    EXPECT_EQ(Problems(text), "") << text;
  }
}

TEST(KitEdifOut, IdentifierRule) {
  const std::vector<std::pair<std::string, bool>> cases = {{"a", true},
                                                           {"Q_1", true},
                                                           {"X_OO_OO_", true},
                                                           {"", false},
                                                           {"1a", false},
                                                           {"_a", false},
                                                           {"a.b", false},
                                                           {"a[1]", false},
                                                           {std::string(255, 'a'), true},
                                                           {std::string(256, 'a'), false}};
  for (const auto& [text, identifier] : cases) EXPECT_EQ(EdifIsIdentifier(text), identifier) << text;
  const std::vector<EdifOutName> names = EdifNamesOf({std::string(300, '.'), "a", "A", "and2"}, {"AND2"});
  EXPECT_TRUE(EdifIsIdentifier(names[0].identifier)) << names[0].identifier;
  // Unique without regard to case, apart from the reserved names.
  EXPECT_EQ(names[1].NameDef(), "a");
  EXPECT_EQ(names[2].NameDef(), "(rename A_1 \"A\")");
  EXPECT_EQ(names[3].NameDef(), "(rename and2_1 \"and2\")");
}

// The checker is no checker unless it fails: one connection broken at a time in a good
// netlist, each must be reported.
TEST(KitEdifOut, CheckerRejectsBrokenNetlists) {
  KitRun run;
  FctPtr fct = System("top", "a b c clk r", "y");
  const std::string good = Text(run, *fct, RegisteredModel());
  ASSERT_EQ(Problems(good), "");
  struct Break {
    const char* what;
    std::string from, to;
  };
  const std::vector<Break> breaks = {
      {"port of no cell", "(portref A2 (instanceref OR2_0))", "(portref A9 (instanceref OR2_0))"},
      {"unknown instance", "(portref A2 (instanceref OR2_0))", "(portref A2 (instanceref OR2_77))"},
      {"two drivers (outputs swapped onto one net)", "(portref Q (instanceref AND2_8))",
       "(portref Q (instanceref AND2_1))"},
      {"unknown design port", "(portref y)", "(portref z)"},
      {"design input in two nets", "            (portref b)\n",
       "            (portref b)\n            (portref a)\n"},
      {"constant in two nets", "            (portref Q (instanceref PowGND))\n",
       "            (portref Q (instanceref PowGND))\n            (portref Q (instanceref PowVCC))\n"},
      {"design output in no net", "            (portref y)\n", ""},
      {"name that is no identifier", "(instance BUF_6 ", "(instance BUF.6 "},
      {"unbalanced", "(design PCB", "(design (PCB"},
  };
  for (const Break& b : breaks) {
    SCOPED_TRACE(b.what);
    std::string broken = good;
    const std::size_t at = broken.find(b.from);
    ASSERT_NE(at, std::string::npos);
    broken.replace(at, b.from.size(), b.to);
    EXPECT_NE(Problems(broken), "");
  }
}

// Fixture fits: a fake resource table (one macrocell per pin or node) and fixed delays.
using sim_fit::Fit;

struct Design {
  const char* what;
  const char* eqn;
};

const std::vector<Design>& Designs() {
  static const std::vector<Design> designs = {
      {"gates", "INORDER = A B C;\nOUTORDER = Y Z;\nY = A * B + !C;\nZ = A * !B * C + B * C + !A * !C;\n"},
      {"constant outputs", "INORDER = A;\nOUTORDER = Y Z W;\nY = 1;\nZ = 0;\nW = !A;\n"},
      {"input read by many cells",
       "INORDER = A B;\nOUTORDER = X Y Z;\nX = A * B;\nY = A + B;\nZ = !A * !B;\n"},
      {"D register",
       "INORDER = CLK A B C XQ;\nOUTORDER = X XD;\nX = XQ;\nXD = A * B + !C + A * !XQ;\n"
       "EXTRA_WIRING =\nD_GATE r X CLK RECK * * * * XD * * * * * XQ * *\nCONNECTORS =\nXQ X\nXD *\n"},
      {"D register with reset and preset",
       "INORDER = CLK R S A XQ;\nOUTORDER = X XD;\nX = XQ;\nXD = A;\n"
       "EXTRA_WIRING =\nD_GATE r X CLK RECK R S * * XD * * * * * XQ * *\nCONNECTORS =\nXQ X\nXD *\n"},
      {"T register",
       "INORDER = CLK A XQ;\nOUTORDER = X XT;\nX = XQ;\nXT = A * XQ;\n"
       "EXTRA_WIRING =\nT_GATE r X CLK RECK * * * * XT * * * * * XQ * *\nCONNECTORS =\nXQ X\nXT *\n"},
      {"latch",
       "INORDER = G A CQ;\nOUTORDER = C CL;\nC = CQ;\nCL = A;\n"
       "EXTRA_WIRING =\nL_GATE l C G L1 * * * * CL * * * * * CQ * *\nCONNECTORS =\nCQ C\nCL *\n"},
      {"T register with active-low reset, preset and clock enable",
       "INORDER = CLK R S E A XQ;\nOUTORDER = X XT;\nX = XQ;\nXT = A;\n"
       "EXTRA_WIRING =\nT_GATE r X CLK RECK !R S E * XT * * * * * XQ * *\nCONNECTORS =\nXQ X\nXT *\n"},
  };
  return designs;
}

// The models of fixture fits pass the netlist checks: every portref resolved, every port
// in one net, one driver per net, nothing floating, names that are identifiers.
TEST(KitEdifOut, FixtureFitsGiveWellFormedNetlists) {
  for (const Design& design : Designs()) {
    SCOPED_TRACE(design.what);
    Fit fit(design.eqn);
    ASSERT_TRUE(fit.fct) << fit.console.str();
    fit.fct->name = "/work/fits/fixture.tt2";
    const SimModel model = SimModelBuild(fit.run, *fit.fct);
    ASSERT_FALSE(model.macrocells.empty()) << fit.console.str();
    const std::string text = SimEdifText(fit.run, *fit.fct, model);
    EXPECT_EQ(Problems(text), "") << text;
    EXPECT_NE(text.find("(design PCB (cellref fixture (libraryref DESIGNS)))"), std::string::npos);
  }
}

// The design cell declares its ports as the Verilog and VHDL views do: a pin behind an
// enable that the logic reads back is INOUT (driven from outside while the enable is off), a
// tri-state pin nothing reads is OUTPUT; a bidirectional driver's PAD is INOUT, its pin too.
TEST(KitEdifOut, PortsReadBackAreInout) {
  const std::string read_back =
      "INORDER = A B E;\nOUTORDER = Y W R;\nY = A * B;\nR = W * A;\nEXTRA_WIRING =\n"
      "TH_GATE r W * NULL * * * E Y * * * * * W * *\nCONNECTORS =\nY *\n";
  const struct {
    const char* what;
    std::string eqn;
    std::vector<std::string> bidirectional;
    const char* ports;  // the design cell's, in order
    const char* pad;    // the BIBUF definition's PAD line ("" when none is used)
  } cases[] = {
      {"tri-state pin read back", read_back, {}, "A INPUT\nB INPUT\nE INPUT\nW INOUT\nR OUTPUT\n", ""},
      {"bidirectional driver",
       read_back,
       {"W"},
       "A INPUT\nB INPUT\nE INPUT\nW INOUT\nR OUTPUT\n",
       "          (port PAD  (direction INOUT))\n"},
      {"tri-state pin nothing reads",
       "INORDER = A B E;\nOUTORDER = Y W;\nY = A * B;\nEXTRA_WIRING =\n"
       "TH_GATE r W * NULL * * * E Y * * * * * W * *\nCONNECTORS =\nY *\n",
       {},
       "A INPUT\nB INPUT\nE INPUT\nW OUTPUT\n",
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fit fit(c.eqn, c.bidirectional);
    ASSERT_TRUE(fit.fct) << fit.console.str();
    fit.fct->name = "top";
    const SimModel model = SimModelBuild(fit.run, *fit.fct);
    const std::string text = SimEdifText(fit.run, *fit.fct, model);
    EXPECT_EQ(Problems(text), "") << text;
    const std::size_t design = text.find("(cell top  (celltype GENERIC)");
    ASSERT_NE(design, std::string::npos) << text;
    std::string ports;
    std::istringstream lines(text.substr(design, text.find("(contents", design) - design));
    for (std::string line; std::getline(lines, line);) {
      std::istringstream words(line);
      std::string open, name, direction;
      if (words >> open >> name >> direction >> direction && open == "(port")
        ports += name + " " + direction.substr(0, direction.find(')')) + "\n";
    }
    EXPECT_EQ(ports, c.ports) << text;
    const std::size_t bibuf = text.find("(cell BIBUF (celltype GENERIC)");
    EXPECT_EQ(bibuf != std::string::npos, *c.pad != '\0') << text;
    if (bibuf != std::string::npos) {
      EXPECT_NE(text.find(c.pad, bibuf), std::string::npos) << text;
    }
  }
}

// The netlist read back by the kit's EDIF reader against aprim.lib, with each tri-state
// driver that the fixture fits always enable (EN on vcc) taken as a wire from its data to
// its output, so that the design's outputs are functions of its inputs again.
FctPtr ReadBack(const std::string& text) {
  std::ostringstream console;
  KitRun run(console);
  FctPtr fct;
  EXPECT_EQ(EdifReadCommand(run, text, DROM_APRIM_LIB, fct), 1) << console.str();
  if (!fct || !fct->Wiring) return fct;
  for (const auto& entry : fct->Wiring->Gates) {
    const Gate* gate = entry->gate();
    if (entry->kind != TH_GATE || gate == nullptr) continue;
    const std::string& out = gate->outZ.empty() ? gate->out : gate->outZ;
    const int out_id = VarIdFromNameInList(&fct->In, out);
    const int data_id = FctVarIdFromName(*fct, gate->data);
    EXPECT_TRUE(out_id != 0 && data_id != 0) << "tri-state driver " << gate->nameB;
    if (out_id == 0 || data_id == 0) continue;
    VarListMove(out_id, fct->In, fct->Local);
    --fct->nIn, ++fct->nLocal;
    fct_build::AddEq(*fct, out_id, FctTreeNewVar(data_id));
  }
  return fct;
}

// Combinational fixture fits: the netlist read back computes the design's outputs; with
// one connection of the model swapped it does not, so the comparison can fail.
TEST(KitEdifOut, ReadBackIsEquivalentToTheDesign) {
  for (int k = 0; k < 3; ++k) {
    const Design& design = Designs()[static_cast<std::size_t>(k)];
    SCOPED_TRACE(design.what);
    Fit fit(design.eqn);
    ASSERT_TRUE(fit.fct);
    fit.fct->name = "fixture";
    SimModel model = SimModelBuild(fit.run, *fit.fct);
    FctPtr back = ReadBack(SimEdifText(fit.run, *fit.fct, model));
    ASSERT_TRUE(back);
    EXPECT_TRUE(fct_truth::SameOutputFunctions(*fit.fct, *back));
    if (k != 0) continue;
    // Y = A * B + !C: the literal A of the first term and C of the second swap places.
    SimMacrocell& mc = model.macrocells.at(1);
    std::swap(mc.terms.at(1).at(1).ports.at(2).signal, mc.terms.at(2).at(1).ports.at(2).signal);
    FctPtr broken = ReadBack(SimEdifText(fit.run, *fit.fct, model));
    ASSERT_TRUE(broken);
    EXPECT_FALSE(fct_truth::SameOutputFunctions(*fit.fct, *broken));
  }
}

// Registered fixture fits: the netlist read back simulates as the design (iverilog, random
// vectors). Both sides are written by the test writer (fct_verilog.hpp): the design from its
// wiring, the read-back from the register, latch and driver cells bound against aprim.lib. So
// set and reset are read alike on both sides: asynchronous, acting on their level at once
// whatever the clock does, reset winning, with the phases the cells tie them (AR and AS of
// DFFEARS, TFFEARS and LATCH act at 1; an active-low reset of the design reaches AR through an
// inverter). The first cycle holds the resets active; registers start at 0 on both sides, as
// the register cells power up. The read-back's top ports are the design's pins by name.
//
// The check can fail: with two ports of the register cell swapped in the model the
// co-simulation differs.
struct RegisteredCase {
  std::size_t design;                              // row of Designs()
  std::vector<std::pair<std::string, int>> reset;  // held in the first cycle
  int swap_a, swap_b;                              // register ports (Q 1, D/T 2, CLK/EN 3, AR 4, AS 5, CE 6)
};

TEST(KitEdifOut, RegisteredReadBackSimulatesAsTheDesign) {
  if (!verilog_cosim::Available()) GTEST_SKIP() << "iverilog or vvp is not installed";
  const std::vector<RegisteredCase> cases = {
      {3, {}, 2, 3},                    // D and CLK
      {4, {{"R", 1}, {"S", 0}}, 4, 5},  // reset and preset
      {5, {}, 5, 6},                    // preset and clock enable: preset held by vcc
      {6, {}, 2, 3},                    // latch data and enable
      {7, {{"R", 0}, {"S", 0}}, 2, 3},  // T and CLK
  };
  for (const RegisteredCase& c : cases) {
    const Design& design = Designs().at(c.design);
    SCOPED_TRACE(design.what);
    Fit fit(design.eqn);
    ASSERT_TRUE(fit.fct);
    fit.fct->name = "fixture";
    SimModel model = SimModelBuild(fit.run, *fit.fct);
    const verilog_cosim::Ports ports = verilog_cosim::PortsOf(*fit.fct);
    verilog_cosim::Options options;
    options.reset = c.reset;
    fct_verilog::VerilogOptions start;
    start.registers_start_at_zero = true;
    // The design's ports drive both sides, so the read-back must have them (the broken one's
    // clocks may differ).
    const auto cosimulate = [&](const SimModel& m, bool same_ports) {
      const auto back = edif_read::ReadText(SimEdifText(fit.run, *fit.fct, m));
      EXPECT_EQ(back.result, 1) << back.console;
      if (!back.fct) return verilog_cosim::Result{};
      if (same_ports) {
        const verilog_cosim::Ports back_ports = verilog_cosim::PortsOf(*back.fct);
        EXPECT_EQ(back_ports.clocks, ports.clocks);
        EXPECT_EQ(back_ports.inputs, ports.inputs);
        EXPECT_EQ(back_ports.outputs, ports.outputs);
      }
      drom::test_support::ScratchDir dir;
      return verilog_cosim::CoSimulateFcts(*fit.fct, *back.fct, ports, options, dir.path(), start);
    };
    const verilog_cosim::Result same = cosimulate(model, true);
    EXPECT_TRUE(same.Equal()) << same.error;
    EXPECT_EQ(same.compared, ports.outputs.size() * 2 * static_cast<std::size_t>(options.cycles));

    SimMacrocell* registered = nullptr;
    for (SimMacrocell& mc : model.macrocells)
      if (mc.reg && registered == nullptr) registered = &mc;
    ASSERT_NE(registered, nullptr);
    List<SimPort>& pins = registered->reg->cell.ports;
    std::swap(pins.at(c.swap_a).signal, pins.at(c.swap_b).signal);
    const verilog_cosim::Result differ = cosimulate(model, false);
    EXPECT_TRUE(differ.ran) << differ.error;
    EXPECT_GT(differ.differences, 0u) << "the swapped connection went unnoticed";
  }
}

}  // namespace edif_out_test
