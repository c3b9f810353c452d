// Technology mapping: the single transformations on small libraries, gates of every kind,
// control set and phase mapped onto quarn.std (each entry then matches a cell exactly, and
// iverilog finds the mapped design behaving as the original), the compiler's designs, black
// boxes and the cut of combinational loops.
#include "fitters/kit/synth/techmap.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "fitters/kit/fct/entity_table.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/netlist_edit.hpp"
#include "fitters/kit/fct/var_ops.hpp"
#include "fitters/kit/lib/cell_reader.hpp"
#include "fitters/kit/readers/tt2_reader.hpp"
#include "fitters/kit/simplify/cycles.hpp"
#include "fitters/kit/tests/fct_build.hpp"
#include "fitters/kit/tests/verilog_cosim.hpp"
#include "fitters/kit/writers/eqn_text.hpp"
#include "tests/support/compiled_designs.hpp"
#include "tests/support/scratch_dir_test.hpp"

namespace techmap_test {

using namespace drom::fitkit;
namespace test_support = drom::test_support;

CellLibrary Library(const std::string& text) {
  std::ostringstream console;
  KitRun run(console);
  CellLibrary library;
  EXPECT_EQ(LibReadCellsText(run, text, library.cells, library.header), 1) << console.str();
  library.name = "test.lib";
  return library;
}

// Maps fct onto the library as the command does between its two simplifications; the
// console's text.
std::string Map(Fct& fct, const CellLibrary& library) {
  std::ostringstream console;
  KitRun run(console);
  UnmappedList unmapped;
  EXPECT_EQ(TechMapInstances(run, fct, library, unmapped), 1);
  TechMapUnmapped(run, fct, unmapped, library);
  return console.str();
}

const Gate& GateAt(const Fct& fct, int pos) { return *fct.Wiring->Gates.at(pos)->gate(); }
int KindAt(const Fct& fct, int pos) { return fct.Wiring->Gates.at(pos)->kind; }

const char* const kDReset = "PGATE 0 0 DG DR 1 C RECK R * * * D Q * *\n";

TEST(KitTechMap, MatchingGateIsLeftAlone) {
  FctPtr fct = fct_build::FromEqn(
      "INORDER = c r d q;\nOUTORDER = o;\no = q;\nEXTRA_WIRING =\nD_GATE x g c RECK r * * * d * * * * * q * "
      "*\n"
      "CONNECTORS =\nq o\n");
  const FctPtr before = FctCopy(*std::make_unique<KitRun>(), fct.get());
  EXPECT_EQ(Map(*fct, Library(kDReset)), "");
  EXPECT_TRUE(WiringEqual(fct->Wiring.get(), before->Wiring.get()));
  EXPECT_EQ(GateAt(*fct, 1).reset, "r");
}

// Controls simplified before the mapping: a reset fixed inactive goes, an inverted clock is
// read through its input with the other edge.
TEST(KitTechMap, ControlsAreSimplifiedFirst) {
  FctPtr fct = fct_build::FromEqn(
      "INORDER = c d q;\nOUTORDER = o r nc;\no = q;\nr = 0;\nnc = !c;\n"
      "EXTRA_WIRING =\nD_GATE x g nc RECK r * * * d * * * * * q * *\nCONNECTORS =\nq o\nr *\nnc *\n");
  Map(*fct, Library("PGATE 0 0 DG DF 1 C FECK * * * * D Q * *\n"));
  EXPECT_EQ(GateAt(*fct, 1).reset, "");
  EXPECT_EQ(GateAt(*fct, 1).clock, "c");
  EXPECT_EQ(GateAt(*fct, 1).clockKind, kClockFECK);
}

// The edge cases of the single transformations, each with the text the mapping prints.
struct ShapeCase {
  const char* name;
  std::string eqn;
  std::string library;
  int kind;  // of the first entry afterwards
  std::function<void(const Fct&)> check;
  std::string console;
};

TEST(KitTechMap, GatesTakeTheShapesTheLibraryOffers) {
  const std::string d_cell = "PGATE 0 0 DG D 1 C RECK * * * * D Q QN *\n";
  const std::vector<ShapeCase> rows = {
      {"t_becomes_d",
       "INORDER = c t q;\nOUTORDER = o;\no = q;\nEXTRA_WIRING =\nT_GATE x g c RECK * * * * t * * * * * q * "
       "*\n"
       "CONNECTORS =\nq o\n",
       "PGATE 0 0 DG DE 1 C RECK * * E * D Q QN *\n", D_GATE,
       [](const Fct& f) {
         const Gate& g = GateAt(f, 1);
         EXPECT_EQ(g.enable, "t");
         EXPECT_EQ(g.enablePhase, 1);
         EXPECT_EQ(g.data, g.outBar);
         EXPECT_FALSE(g.outBar.empty());
       },
       ""},
      {"enable_becomes_mux",
       "INORDER = c e d q;\nOUTORDER = o;\no = q;\nEXTRA_WIRING =\nD_GATE x g c RECK * * e * d * * * * * q * "
       "*\n"
       "CONNECTORS =\nq o\n",
       d_cell + "PGATE 0 0 DMUXG M 1 C RECK * * * * S A B Q QN *\n", DMUX_GATE,
       [](const Fct& f) {
         EXPECT_EQ(GateAt(f, 1).extra3, "e");
         EXPECT_EQ(GateAt(f, 1).extra2, "d");
         EXPECT_EQ(GateAt(f, 1).extra1, "q");
       },
       ""},
      {"set_reset_box",
       "INORDER = c r s d q;\nOUTORDER = o;\no = q;\nEXTRA_WIRING =\nD_GATE x g c RECK r s * * d * * * * * q "
       "* *\n"
       "CONNECTORS =\nq o\n",
       "PGATE 0 0 DG DR 1 C RECK R * * * D Q QN *\n", D_GATE,
       [](const Fct& f) {
         ASSERT_EQ(f.Wiring->Gates.count(), 2);
         EXPECT_EQ(GateAt(f, 1).preset, "");
         EXPECT_EQ(GateAt(f, 2).nameB, "g_2");
         EXPECT_EQ(GateAt(f, 2).reset, "s");
       },
       "The following gate has been rebuilt from primitives: g\n"},
      {"tristates_unmapped",
       "INORDER = a e y;\nOUTORDER = w;\nw = y;\nEXTRA_WIRING =\nTH_GATE x t * NULL * * * e a * * * * * y * "
       "*\n"
       "BUF_GATE b u TS_BUF * e p y\nCONNECTORS =\ny w\n",
       d_cell, UNKNOWN_GATE, [](const Fct&) {}, "Unable to map the following instances:\nt,u\n"},
      {"output_buffer_without_pad",
       "INORDER = a;\nOUTORDER = w;\nw = a;\nEXTRA_WIRING =\nBUF_GATE b u O_BUF * * * w\n", d_cell, -1,
       [](const Fct& f) { EXPECT_TRUE(f.Wiring->Gates.empty()); },
       "Instance u of buffer has no pad. This instance is removed.\n"},
      // A pass whose adaptations change nothing: the gate stays unmapped, the run ends.
      {"t_without_input_ends",
       "INORDER = c q;\nOUTORDER = o;\no = q;\nEXTRA_WIRING =\nT_GATE x g c RECK * * * * * * * * * * q * *\n"
       "CONNECTORS =\nq o\n",
       "PGATE 0 0 TG T 1 C RECK * * * * T Q * *\n", UNKNOWN_GATE, [](const Fct&) {},
       "Unable to map the instance: g\n"},
  };
  for (const ShapeCase& row : rows) {
    SCOPED_TRACE(row.name);
    FctPtr fct = fct_build::FromEqn(row.eqn);
    ASSERT_TRUE(fct);
    EXPECT_EQ(Map(*fct, Library(row.library)), row.console);
    if (row.kind >= 0) {
      ASSERT_FALSE(fct->Wiring->Gates.empty());
      EXPECT_EQ(KindAt(*fct, 1), row.kind);
    }
    row.check(*fct);
  }
}

// The set/reset box behaves as the preset it stands in for. The reset stays inactive after
// the first cycle: the box is cleared only when it loads with the register, so a reset that
// follows the preset before a clock edge would find the preset still standing (and which of
// the two wins when both act depends on the library).
TEST(KitTechMap, SetResetBoxBehavesAsThePreset) {
  if (!verilog_cosim::Available()) GTEST_SKIP() << "iverilog or vvp is not installed";
  const std::string eqn =
      "INORDER = c r s e d q;\nOUTORDER = o;\no = q;\nEXTRA_WIRING =\n"
      "D_GATE x g c RECK r !s !e * d * * * * * q * *\nCONNECTORS =\nq o\n";
  FctPtr before = fct_build::FromEqn(eqn);
  FctPtr after = fct_build::FromEqn(eqn);
  Map(*after, Library("PGATE 0 0 DG DR 1 C RECK R * !E * D Q QN *\n"));
  ASSERT_EQ(after->Wiring->Gates.count(), 2);
  verilog_cosim::Options options;
  // The box is known once the preset has acted: the run starts with it.
  options.reset = {{"r", 0}, {"s", 0}};
  options.constrain = [](std::map<std::string, int>& v) { v["r"] = 0; };
  test_support::ScratchDir dir;
  const auto ports = verilog_cosim::PortsOf(*before);
  const auto same = verilog_cosim::CoSimulateFcts(*before, *after, ports, options, dir.path());
  EXPECT_TRUE(same.Equal()) << same.error << "\n" << EqnText(*after).value_or("");
}

// ---- quarn.std ----

// One gate per row of an EQN design: kind, clock kind, the control fields and the outputs.
struct GateRow {
  const char* kind;
  const char* clock_kind;
  const char* reset;   // "r", "!r" or "*": the gate's own r<n> input
  const char* preset;  // the same for s<n>
  const char* enable;
  const char* oe;
  const char* j;  // JK and RS: inJ, inK
  const char* k;
  bool out, out_bar, out_z;
};

const std::vector<GateRow> kEveryKind = {
    {"D_GATE", "RECK", "r", "*", "*", "*", "*", "*", true, false, false},
    {"D_GATE", "FECK", "!r", "s", "!e", "*", "*", "*", true, true, false},
    {"D_GATE", "RECK", "*", "!s", "e", "o", "*", "*", false, false, true},
    {"T_GATE", "RECK", "r", "*", "e", "*", "*", "*", true, false, false},
    {"T_GATE", "FECK", "*", "!s", "*", "*", "*", "*", false, true, false},
    {"L_GATE", "L1", "r", "*", "*", "*", "*", "*", true, false, false},
    {"L_GATE", "L0", "*", "!s", "e", "*", "*", "*", true, false, false},
    {"JK_GATE", "RECK", "r", "*", "*", "*", "j", "!k", true, false, false},
    {"JK_GATE", "FECK", "*", "*", "e", "*", "!j", "k", false, true, false},
    {"RS_GATE", "RECK", "*", "s", "*", "*", "j", "k", true, false, false},
    {"DMUX_GATE", "RECK", "r", "*", "*", "*", "*", "*", true, false, false},
    {"LMUX_GATE", "L1", "*", "*", "*", "*", "*", "*", true, false, false},
    {"TH_GATE", "NULL", "*", "*", "*", "o", "*", "*", true, false, false},
    {"TH_GATE", "NULL", "*", "*", "*", "!o", "*", "*", true, false, false},
};

// The design: gate n reads c (or its latch enable g<n>), r<n>, s<n>, e<n>, o<n>, j<n>, k<n>,
// d<n> (a<n>, b<n>, m<n> for a mux) and drives q<n> (and qb<n>, z<n>), which the outputs
// y<n>, yb<n> and yz<n> show.
std::string EveryKindEqn(const std::vector<GateRow>& rows) {
  std::string in = "c", out, eqs, wiring, connectors;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const GateRow& r = rows[i];
    const std::string n = std::to_string(i + 1);
    const bool latch = std::string(r.clock_kind) == "L0" || std::string(r.clock_kind) == "L1";
    const bool tri = std::string(r.kind) == "TH_GATE";
    const bool mux = std::string(r.kind).find("MUX") != std::string::npos;
    const bool jk = std::string(r.kind) == "JK_GATE" || std::string(r.kind) == "RS_GATE";
    const auto pin = [&](const char* field, const char* stem) {
      const std::string f = field;
      if (f == "*") return std::string("*");
      in += " " + std::string(stem) + n;
      return (f[0] == '!' ? "!" : "") + std::string(stem) + n;
    };
    std::string clock = tri ? "*" : latch ? "g" + n : "c";
    if (latch) in += " g" + n;
    const std::string reset = pin(r.reset, "r"), preset = pin(r.preset, "s"), enable = pin(r.enable, "e"),
                      oe = pin(r.oe, "o"), j = pin(r.j, "j"), k = pin(r.k, "k");
    std::string data = "*", extras = "* * *";
    if (mux) {
      in += " a" + n + " b" + n + " m" + n;
      extras = "a" + n + " b" + n + " m" + n;
    } else if (!jk) {
      in += " d" + n;
      data = "d" + n;
    }
    std::string outs;
    for (const auto& [used, stem] :
         {std::pair{r.out, "q"}, std::pair{r.out_bar, "qb"}, std::pair{r.out_z, "z"}}) {
      if (!used) {
        outs += " *";
        continue;
      }
      in += " " + std::string(stem) + n;
      out += " y" + std::string(stem) + n;
      eqs += "y" + std::string(stem) + n + " = " + stem + n + ";\n";
      connectors += std::string(stem) + n + " y" + stem + n + "\n";
      outs += " " + std::string(stem) + n;
    }
    wiring += std::string(r.kind) + " x g" + n + " " + clock + " " + r.clock_kind + " " + reset + " " +
              preset + " " + enable + " " + oe + " " + data + " " + j + " " + k + " " + extras + outs + "\n";
  }
  return "INORDER = " + in + ";\nOUTORDER =" + out + ";\n" + eqs + "EXTRA_WIRING =\n" + wiring +
         "CONNECTORS =\n" + connectors;
}

// Reset and preset of one gate are never active together.
void ExclusiveControls(const std::vector<GateRow>& rows, std::map<std::string, int>& v) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    if (std::string(rows[i].reset) == "*" || std::string(rows[i].preset) == "*") continue;
    const int reset_active = rows[i].reset[0] == '!' ? 0 : 1;
    const int preset_active = rows[i].preset[0] == '!' ? 0 : 1;
    if (v["r" + n] == reset_active) v["s" + n] = 1 - preset_active;
  }
}

// Whether a cell of the library has exactly the gate's shape (an independent reading of the
// cell records: kind, pins present, phases, clock kind, outputs).
bool MatchesACell(const WiringEntry& entry, const CellLibrary& library) {
  const auto has = [](const std::string& s) { return !s.empty(); };
  for (const auto& cell : library.cells) {
    if (cell->kind != entry.kind || cell->dont_use != 0) continue;
    if (const Buffer* b = entry.buffer()) {
      const auto* c = std::get_if<LibBuffer>(&cell->body);
      if (c != nullptr && c->buffer_kind == b->bufKind && has(c->in) == has(b->in) &&
          has(c->out) == has(b->out) && has(c->pad) == has(b->pad) && has(c->en) == has(b->en) &&
          (!has(b->en) || c->en_phase == b->enPhase))
        return true;
      continue;
    }
    const Gate& g = *entry.gate();
    const auto* c = std::get_if<LibPrimitive>(&cell->body);
    if (c == nullptr) continue;
    const auto same = [&](const std::string& gs, int gp, const std::string& cs, int cp) {
      return has(gs) == has(cs) && (!has(gs) || gp == cp);
    };
    if (same(g.clock, g.clockKind, c->clock, c->clock_kind) &&
        same(g.reset, g.resetPhase, c->reset, c->reset_phase) &&
        same(g.preset, g.presetPhase, c->set, c->set_phase) &&
        same(g.enable, g.enablePhase, c->enable, c->enable_phase) &&
        same(g.oe, g.oePhase, c->oe, c->oe_phase) && same(g.inJ, g.inJPhase, c->j, c->j_phase) &&
        same(g.inK, g.inKPhase, c->k, c->k_phase) && has(g.data) == has(c->data) &&
        has(g.extra1) == has(c->a) && has(g.extra2) == has(c->b) && has(g.extra3) == has(c->select) &&
        (!has(g.out) || has(c->out)) && (!has(g.outBar) || has(c->out_bar)) &&
        (!has(g.outZ) || has(c->out_z)))
      return true;
  }
  return false;
}

CellLibrary Quarn() {
  std::ostringstream console;
  KitRun run(console);
  CellLibrary library;
  EXPECT_EQ(LibReadCells(run, DROM_QUARN_STD, library.cells, library.header), 1) << console.str();
  return library;
}

// The command on the current system of a run (the system is stored there first).
int MapCommand(KitRun& run, FctPtr fct) {
  EntitySet(run, kCurrentFctSlot, "", "", kEntityFct, std::move(fct));
  std::optional<ParamList> params;
  EXPECT_EQ(ParamListFromString(run, std::string("-tech ") + DROM_QUARN_STD, params), 1);
  return TechMapCommand(run, params ? &*params : nullptr);
}

const Fct& Current(KitRun& run) { return *std::get<FctPtr>(run.entities[kCurrentFctSlot].object); }

// Every entry of a mapped design matches a cell exactly, no JK, RS or mux gate is left and
// no black box was made. A register without clock (the compiler writes one for a JK
// register without clock column) has no cell in quarn.std: it only migrates; the count of
// such registers is returned.
int ExpectMapped(const Fct& fct, const CellLibrary& quarn) {
  int unclocked = 0;
  for (const auto& entry : fct.Wiring->Gates) {
    const Gate* gate = entry->gate();
    if (gate != nullptr && entry->kind != TH_GATE && entry->kind != WIRE_GATE && gate->clock.empty()) {
      ++unclocked;
      EXPECT_TRUE(entry->kind == D_GATE || entry->kind == L_GATE);
      continue;
    }
    SCOPED_TRACE(entry->gate() ? entry->gate()->nameB : entry->buffer() ? entry->buffer()->nameB : "box");
    EXPECT_NE(entry->kind, UNKNOWN_GATE);
    EXPECT_TRUE(entry->kind != JK_GATE && entry->kind != RS_GATE && entry->kind != DMUX_GATE &&
                entry->kind != LMUX_GATE);
    if (entry->kind != WIRE_GATE && entry->kind != UNKNOWN_GATE) EXPECT_TRUE(MatchesACell(*entry, quarn));
  }
  return unclocked;
}

TEST(KitTechMap, EveryKindMapsOntoQuarnAndBehavesAsBefore) {
  const CellLibrary quarn = Quarn();
  const std::string eqn = EveryKindEqn(kEveryKind);
  FctPtr before = fct_build::FromEqn(eqn);
  ASSERT_TRUE(before) << eqn;
  std::ostringstream console;
  KitRun run(console);
  ASSERT_EQ(MapCommand(run, fct_build::FromEqn(eqn)), 1) << console.str();
  ASSERT_EQ(MapCommand(run, FctCopy(run, &Current(run))), 1) << console.str();
  const std::string text = console.str();
  EXPECT_EQ(text.find("Reading library ...\n"), 0u) << text;
  EXPECT_EQ(text.find("Reading library", 1), std::string::npos) << "the library was read twice";
  EXPECT_EQ(text.find("Unable to map"), std::string::npos) << text;
  const Fct& after = Current(run);
  EXPECT_EQ(ExpectMapped(after, quarn), 0);

  if (!verilog_cosim::Available()) GTEST_SKIP() << "iverilog or vvp is not installed";
  verilog_cosim::Options options;
  options.constrain = [](std::map<std::string, int>& v) { ExclusiveControls(kEveryKind, v); };
  for (std::size_t i = 0; i < kEveryKind.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    const GateRow& r = kEveryKind[i];
    if (std::string(r.reset) != "*") options.reset.emplace_back("r" + n, r.reset[0] == '!' ? 0 : 1);
    if (std::string(r.preset) != "*" && std::string(r.reset) == "*")
      options.reset.emplace_back("s" + n, r.preset[0] == '!' ? 0 : 1);
  }
  test_support::ScratchDir dir;
  const auto ports = verilog_cosim::PortsOf(*before);
  const auto same = verilog_cosim::CoSimulateFcts(*before, after, ports, options, dir.path());
  EXPECT_TRUE(same.Equal()) << same.error << "\n" << EqnText(after).value_or("");
  EXPECT_GT(same.compared, ports.outputs.size() * 200);

  // One connection swapped (the data of two registers) must be seen.
  FctPtr broken = FctCopy(run, &after);
  std::vector<std::string*> data;
  for (auto& entry : broken->Wiring->Gates)
    if (Gate* g = entry->gate(); g != nullptr && !g->data.empty()) data.push_back(&g->data);
  ASSERT_GE(data.size(), 2u);
  std::swap(*data[0], *data[1]);
  const auto differ = verilog_cosim::CoSimulateFcts(*before, *broken, ports, options, dir.path());
  EXPECT_TRUE(differ.ran) << differ.error;
  EXPECT_GT(differ.differences, 0u);
}

// quarn.std has no input, output or clock buffer: the device's pins are no cells the fitter
// could place. Such buffers (here as the netlist reader binds them: a register clocked
// through a clock buffer, its data through an input buffer, its output through an output
// buffer) become the wires they are, and the register reads the pins.
TEST(KitTechMap, PadBuffersBecomeWiresOnQuarn) {
  FctPtr fct = fct_build::FromEqn(
      "INORDER = a ck ai cki q yp;\nOUTORDER = y pa pck d c o;\ny = yp;\npa = a;\npck = ck;\nd = ai;\nc = cki;\n"
      "o = q;\nEXTRA_WIRING =\nD_GATE DFFEARS r c RECK * * * * d * * * * * q * *\n"
      "CONNECTORS =\nai *\ncki *\nq *\nyp y\npa *\npck *\nd *\nc *\no *\n");
  ASSERT_TRUE(fct);
  const auto buffer = [&](const char* name, int kind, const char* in, const char* out, const char* pad) {
    auto entry = WiringEntryNew();
    entry->kind = BUF_GATE;
    entry->object = Buffer{name, name, kind, in, out, pad, "", 1, 0};
    fct->Wiring->Gates.add(std::move(entry));
  };
  buffer("IBUF", I_BUF, "", "ai", "pa");
  buffer("CLKBUF", CLK_BUF, "", "cki", "pck");
  buffer("OBUF", O_BUF, "o", "", "yp");
  std::ostringstream console;
  KitRun run(console);
  ASSERT_EQ(MapCommand(run, std::move(fct)), 1) << console.str();
  EXPECT_EQ(console.str(), "Reading library ...\n");
  const Fct& after = Current(run);
  ASSERT_EQ(after.Wiring->Gates.count(), 1);
  const Gate& r = *after.Wiring->Gates.at(1)->gate();
  const auto reads = [&](const std::string& signal) {
    const FctTree* tree = FctTreeOfVar(after, FctVarIdFromName(after, signal));
    return tree != nullptr && tree->selector == kVarLeaf ? FctVarName(&after, static_cast<int>(tree->value))
                                                         : std::string("?");
  };
  EXPECT_EQ(reads(r.clock), "ck");
  EXPECT_EQ(reads(r.data), "a");
  EXPECT_EQ(reads("y"), r.out);
}

// The compiler's designs (every register kind it writes) map onto quarn.std without black
// boxes, and behave as before.
class KitTechMapCompiled : public test_support::ScratchDirTest {};

TEST_F(KitTechMapCompiled, CompilerDesignsMapWithoutBlackBoxes) {
  const CellLibrary quarn = Quarn();
  int mapped = 0, unclocked = 0;
  for (const test_support::CompiledDesign& design : test_support::compiled_designs(dir_)) {
    SCOPED_TRACE(design.name);
    std::ostringstream console;
    KitRun run(console);
    FctPtr fct;
    if (Tt2Read(run, design.pla, fct) != 1) continue;  // a register without clock column
    FctPtr before = FctCopy(run, fct.get());
    ASSERT_EQ(MapCommand(run, std::move(fct)), 1) << console.str();
    EXPECT_EQ(console.str().find("Unable to map"), std::string::npos) << console.str();
    unclocked += ExpectMapped(Current(run), quarn);
    ++mapped;
    if (!verilog_cosim::Available()) continue;
    verilog_cosim::Options options;
    options.cycles = 60;
    const auto ports = verilog_cosim::PortsOf(*before);
    const auto same = verilog_cosim::CoSimulateFcts(*before, Current(run), ports, options, dir_);
    EXPECT_TRUE(same.Equal()) << same.error;
  }
  EXPECT_GE(mapped, 7);
  std::cout << "[ mapped   ] " << mapped << " compiled designs, " << unclocked
            << " registers without clock\n";
}

// ---- Black boxes and loops ----

TEST(KitTechMap, BlackBoxesTakeTheLibrarysPinNames) {
  FctPtr fct = fct_build::FromEqn(
      "INORDER = a b;\nOUTORDER = y z;\ny = a;\nz = b;\nEXTRA_WIRING =\n"
      "UNKNOWN_GATE box1 u1 I a a O q y\nUNKNOWN_GATE box1 u2 I a a I x b O q z\n"
      "UNKNOWN_GATE _velkmsource_x u3 I zz a\n");
  ASSERT_TRUE(fct);
  const std::string console = Map(*fct, Library("UGATE 0 0 BOX1 1 1 A 1 Q\n"));
  EXPECT_EQ(console, "Unable to map the following instances:\nu1,u2,u3\n");
  const auto box = [&](int pos) { return fct->Wiring->Gates.at(pos)->unknown(); };
  EXPECT_EQ(box(1)->nameA, "box1");
  EXPECT_EQ(box(1)->Pins.at(1).port, "A");
  EXPECT_EQ(box(1)->Pins.at(2).port, "Q");
  EXPECT_EQ(box(2)->nameA, "box11");  // pin x is no pin of BOX1
  EXPECT_EQ(box(3)->nameA, "_velkmsource_x");
}

// A loop is cut into a wire gate by the cut itself, and by the mapping of any design: one
// without registers too (whose gate list is empty), where the latch search later looks for
// latches on the wires.
TEST(KitTechMap, CombinationalLoopsAreCutIntoWires) {
  struct Case {
    const char* name;
    const char* eqn;
    std::function<void(Fct&)> cut;
  };
  const Case cases[] = {
      {"the cut", "INORDER = a b;\nOUTORDER = y;\nt = a * y + b;\ny = t;\n",
       [](Fct& fct) { EXPECT_EQ(FctCutCombLoops(fct), 1); }},
      {"the mapping of a design without registers", "INORDER = g d;\nOUTORDER = y;\ny = !g * y + g * d;\n",
       [](Fct& fct) {
         ASSERT_TRUE(fct.Wiring && fct.Wiring->Gates.empty());
         EXPECT_EQ(Map(fct, Library(kDReset)), "");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FctPtr fct = fct_build::FromEqn(c.eqn);
    ASSERT_TRUE(fct);
    c.cut(*fct);
    ASSERT_TRUE(fct->Wiring);
    ASSERT_EQ(fct->Wiring->Gates.count(), 1);
    const WiringEntry& wire = *fct->Wiring->Gates.at(1);
    EXPECT_EQ(wire.kind, WIRE_GATE);
    EXPECT_NE(wire.gate()->data.find("_OO_OO_"), std::string::npos);
    std::string cycle;
    std::ostringstream console;
    KitRun run(console);
    EXPECT_EQ(FctCheckCycles(run, fct.get(), cycle), 1) << cycle;
    EXPECT_EQ(fct->nIn, fct->In.count());
    EXPECT_EQ(fct->nOut, fct->Out.count());
    EXPECT_EQ(fct->nLocal, fct->Local.count());
  }
}

}  // namespace techmap_test
