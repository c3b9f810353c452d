// The function-system services the fitter shares with the kit: lookups in the fitter's order,
// splitting a node into new locals, the tree of a variable, inverting a variable, the "no
// pin of its own" test, the gate searches and the merge of tri-state drivers into registers.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "fitters/kit/core/kit_run.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/fct_services.hpp"
#include "fitters/kit/fct/tree_ops.hpp"
#include "fitters/kit/fct/var_ops.hpp"
#include "fitters/kit/tests/fct_build.hpp"
#include "fitters/kit/tests/tree_text.hpp"

namespace services_test {

using namespace drom::fitkit;
using namespace tree_text;
using fct_build::AddAlias;
using fct_build::AddEq;
using fct_build::AddGate;
using fct_build::AddVar;
using fct_build::Role;

TEST(KitServices, LookupsSearchLocalsFirst) {
  FctPtr fct = FctNew();
  AddVar(*fct, Role::In, "n", 1);
  AddVar(*fct, Role::Out, "N", 2);
  AddVar(*fct, Role::Local, "n", 3);
  AddVar(*fct, Role::Out, "o", 4);
  EXPECT_EQ(FctVarIdByName(*fct, "N"), 3);
  EXPECT_EQ(FctVarIdByName(*fct, "O"), 4);
  EXPECT_EQ(FctVarIdByName(*fct, nullptr), 0);
  EXPECT_EQ(FctVarIdByName(*fct, "x"), 0);
  EXPECT_EQ(FctVarById(*fct, 2)->name, "N");
  EXPECT_EQ(FctVarById(*fct, 9), nullptr);
  SingleFct sf;
  sf.Id = 4;
  EXPECT_TRUE(SingleFctIsVar(&sf, 4));
  EXPECT_FALSE(SingleFctIsVar(&sf, 3));
  EXPECT_FALSE(SingleFctIsVar(nullptr, 4));
}

TEST(KitServices, SplitSonsIntoNewLocals) {
  FctPtr fct = FctNew();
  for (int id = 1; id <= 4; ++id) AddVar(*fct, Role::In, std::string(1, static_cast<char>('a' + id - 1)), id);
  AddVar(*fct, Role::Out, "y", 5);
  SingleFct& y = AddEq(*fct, 5, Op('*', Op('+', Leaf(1), Leaf(2)), Leaf(3), Not(Leaf(4))));
  FctSplitSons(*fct, *y.On);
  // The last son is taken first, so it gets the first new Id.
  EXPECT_EQ(Text(y.On), "(h*g*f)");
  ASSERT_EQ(fct->Local.count(), 3);
  EXPECT_EQ(fct->nLocal, 3);
  EXPECT_EQ(fct->Local.at(1)->name, "SF6");
  EXPECT_EQ(fct->Local.at(3)->name, "SF8");
  EXPECT_EQ(Text(FctTreeOfVar(*fct, 6)), "!d");
  EXPECT_EQ(Text(FctTreeOfVar(*fct, 7)), "c");
  EXPECT_EQ(Text(FctTreeOfVar(*fct, 8)), "(a+b)");
  EXPECT_EQ(FctNewSFLocal(*fct), 9);
  EXPECT_EQ(fct->Local.at(4)->name, "SF9");
}

TEST(KitServices, TreeForVariable) {
  KitRun run;
  FctPtr fct = FctNew();
  AddVar(*fct, Role::In, "a", 1);
  AddVar(*fct, Role::Local, "t", 2);
  AddVar(*fct, Role::Out, "u", 3);
  AddEq(*fct, 2, Not(Leaf(1)));
  AddEq(*fct, 3, Leaf(1));
  List<int> collapsible;
  collapsible.add(2);
  collapsible.add(3);
  TreePtr tree = FctTreeForVar(run, *fct, 2, &collapsible);
  EXPECT_EQ(Text(tree), "!a");
  tree->sons.at(1)->value = 3;  // the caller's own copy
  EXPECT_EQ(Text(FctTreeOfVar(*fct, 2)), "!a");
  EXPECT_EQ(Text(FctTreeForVar(run, *fct, 2, nullptr)), "b");
  EXPECT_EQ(Text(FctTreeForVar(run, *fct, 3, &collapsible)), "c");  // an output
  EXPECT_EQ(Text(FctTreeForVar(run, *fct, 1, &collapsible)), "a");
}

TEST(KitServices, InvertVariable) {
  struct Row {
    TreePtr tree;
    std::string expected;
  };
  constexpr int b = 2, c = 3;
  std::vector<Row> rows;
  rows.push_back({Op('*', Leaf(b), Leaf(c)), "(!b*c)"});
  rows.push_back({Op('*', Not(Leaf(b)), Leaf(c)), "(b*c)"});
  rows.push_back({Op('^', Leaf(b), Leaf(c)), "(b^c)"});
  rows.push_back({Leaf(b), "!b"});
  rows.push_back({Not(Leaf(b)), "b"});
  rows.push_back({Not(Op('+', Leaf(b), Op('*', Leaf(c), Not(Leaf(b))))), "!(!b+(c*b))"});
  rows.push_back({Op('=', Leaf(b), Not(Leaf(b))), "(b=!b)"});
  FctPtr fct = FctNew();
  for (std::size_t i = 0; i < rows.size(); ++i)
    AddEq(*fct, 10 + static_cast<int>(i), std::move(rows[i].tree));
  FctInvertVar(*fct, b);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Text(fct->Eqs.at(static_cast<int>(i) + 1)->On), rows[i].expected);
  }
}

// Signals and what marks them buried (no pin of their own).
TEST(KitServices, VariableIsBuried) {
  FctPtr fct = FctNew();
  int id = 0;
  const auto var = [&](const std::string& name, Role role = Role::Out) -> Var& {
    return AddVar(*fct, role, name, ++id);
  };
  var("loc", Role::Local);
  AddAlias(*fct, "loc", "PIN_L");
  var("plain");
  var("s");
  AddAlias(*fct, "s", "t");
  var("t");
  AddAlias(*fct, "t", "PIN_T");
  var("s2");
  AddAlias(*fct, "s2", "u");
  var("u");
  var("s3");
  AddAlias(*fct, "s3", "nothing");
  var("r");
  AddAlias(*fct, "r", "");
  var("f");
  AddAlias(*fct, "f", "");
  AddGate(*fct, D_GATE).data = "f";
  {
    Gate& gate = *fct->Wiring->Gates.at(1)->gate();
    gate.out = "o";
  }
  AddAlias(*fct, "o", "");
  var("h");
  AddAlias(*fct, "h", "");
  Gate& pinned = AddGate(*fct, JK_GATE);
  pinned.inK = "H";
  pinned.out = "o2";
  AddAlias(*fct, "o2", "PIN_O2");
  var("k");
  AddAlias(*fct, "k", "");
  Gate& tristate = AddGate(*fct, TH_GATE);
  tristate.data = "k";
  tristate.out = "o";  // has a pin-less pair, but outZ comes first
  tristate.outZ = "z";
  var("w");
  AddAlias(*fct, "w", "");
  Gate& via_z = AddGate(*fct, T_GATE);
  via_z.inJ = "w";
  via_z.out = "o2";
  via_z.outZ = "o";
  var("v");
  AddAlias(*fct, "v", "");
  var("q");
  AddAlias(*fct, "q", "qt");
  var("qt");
  AddAlias(*fct, "qt", "");
  Gate& renamed = AddGate(*fct, D_GATE);
  renamed.data = "v";
  renamed.out = "q";

  struct Row {
    const char* name;
    bool buried;
  };
  const std::vector<Row> rows = {
      {"loc", true},     // a local, even with an alias pair
      {"plain", false},  // no alias pair
      {"s", true},       // its alias names a variable with an alias pair
      {"s2", false},     // its alias names a variable without one
      {"s3", false},     // its alias names no variable
      {"r", true},       // no alias text, feeds no gate
      {"f", true},       // feeds a gate whose out has a pair without alias
      {"h", false},      // feeds a gate whose out has a pin
      {"k", false},      // feeds a gate whose outZ has no pair
      {"w", true},       // outZ is looked at before out
      {"v", true},       // the gate's out is renamed to a variable with a pair without alias
  };
  KitRun run;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(FctVarIsBuried(run, *fct, *FctVarFromName(*fct, row.name)), row.buried);
  }
  FctPtr bare = FctNew();
  EXPECT_FALSE(FctVarIsBuried(run, *bare, AddVar(*bare, Role::Out, "x", 1)));
  EXPECT_TRUE(FctVarIsBuried(run, *bare, AddVar(*bare, Role::Local, "l", 2)));
}

TEST(KitServices, FindGateByInputWarnsOnEveryWalk) {
  FctPtr fct = FctNew();
  AddGate(*fct, UNKNOWN_GATE);
  fct->Wiring->Gates.at(1)->object = UnknownGate{};
  AddGate(*fct, DMUX_GATE).data = "x";
  auto buffer = WiringEntryNew();
  buffer->kind = BUF_GATE;
  buffer->object = Buffer{};
  buffer->buffer()->in = "x";
  fct_build::Wiring(*fct).Gates.add(std::move(buffer));
  AddGate(*fct, LMUX_GATE);
  AddGate(*fct, D_GATE).data = "d";
  Gate& jk = AddGate(*fct, JK_GATE);
  jk.inJ = "J";
  jk.inK = "x";
  std::ostringstream console;
  KitRun run(console);
  const std::string warnings = "UNKNOWN_GATE in NetList\nDMUX_GATE not supported\nLMUX_GATE not supported\n";
  EXPECT_EQ(WiringFindGateByInput(run, *fct, "X"), &jk);
  EXPECT_EQ(console.str(), warnings);
  WiringEntry* entry = WiringFindGateEntryByInput(run, *fct, "j");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->kind, JK_GATE);
  EXPECT_EQ(WiringFindGateByInput(run, *fct, "D"), fct->Wiring->Gates.at(5)->gate());
  EXPECT_EQ(WiringFindGateByInput(run, *fct, "none"), nullptr);
  EXPECT_EQ(console.str(), warnings + warnings + warnings + warnings);
  EXPECT_EQ(WiringFindGateByInput(run, *FctNew(), "x"), nullptr);
}

// A clocked register q = D(dd) driving, directly or through the output copy y = q, a
// tri-state driver th with output enable en onto the pin signal "pin".
struct TristateDesign {
  FctPtr fct = FctNew();
  Gate* reg = nullptr;

  explicit TristateDesign(bool through_output) {
    AddVar(*fct, Role::In, "clk", 1);
    AddVar(*fct, Role::In, "en", 2);
    AddVar(*fct, Role::In, "dd", 3);
    AddVar(*fct, Role::Out, "q", 4);
    AddVar(*fct, Role::Out, "pin", 6);
    AddAlias(*fct, "q", "Q_PIN");
    AddAlias(*fct, "pin", "PIN");
    Gate& gate = AddGate(*fct, D_GATE);
    gate.clock = "clk";
    gate.clockKind = kClockRECK;
    gate.data = "dd";
    gate.out = "q";
    if (through_output) {
      AddVar(*fct, Role::Out, "y", 5);
      AddEq(*fct, 5, Leaf(4));
      AddAlias(*fct, "y", "Y_PIN");
    }
    Gate& driver = AddGate(*fct, TH_GATE);
    driver.data = through_output ? "Y" : "Q";
    driver.oe = "en";
    driver.oePhase = 1;
    driver.out = "pin";
    reg = fct->Wiring->Gates.at(1)->gate();
  }
};

TEST(KitServices, MergeTristatesThroughAnOutputCopy) {
  TristateDesign design(true);
  Fct& fct = *design.fct;
  WiringMergeTristates(fct);
  ASSERT_EQ(fct.Wiring->Gates.count(), 1);
  const Gate& reg = *fct.Wiring->Gates.at(1)->gate();
  EXPECT_EQ(reg.oe, "en");
  EXPECT_EQ(reg.oePhase, 1);
  EXPECT_EQ(reg.outZ, "pin");
  EXPECT_EQ(fct.Wiring->Aliases.at(1).signal, "q");
  EXPECT_EQ(fct.Wiring->Aliases.at(1).alias, "");
  EXPECT_EQ(fct.Wiring->Aliases.count(), 2);  // y's pair is gone
  EXPECT_EQ(FctVarFromName(fct, "y"), nullptr);
  EXPECT_EQ(fct.nOut, 2);
  EXPECT_TRUE(fct.Eqs.empty());
}

TEST(KitServices, MergeTristatesDirectly) {
  TristateDesign design(false);
  Fct& fct = *design.fct;
  Gate& driver = *fct.Wiring->Gates.at(2)->gate();
  driver.out.clear();
  driver.outZ = "zpin";
  WiringMergeTristates(fct);
  ASSERT_EQ(fct.Wiring->Gates.count(), 1);
  const Gate& reg = *fct.Wiring->Gates.at(1)->gate();
  EXPECT_EQ(reg.oe, "en");
  EXPECT_EQ(reg.outZ, "zpin");
  EXPECT_EQ(fct.Wiring->Aliases.at(1).alias, "");
  EXPECT_EQ(fct.Wiring->Aliases.count(), 2);
  EXPECT_EQ(fct.nOut, 2);
}

TEST(KitServices, MergeTristatesLeavesSomeRegistersAlone) {
  struct Row {
    const char* why;
    void (*change)(Fct&, Gate&);
    bool merged;
  };
  const std::vector<Row> rows = {
      {"register has an oe", [](Fct&, Gate& reg) { reg.oe = "other"; }, false},
      {"register has no clock", [](Fct&, Gate& reg) { reg.clock.clear(); }, false},
      {"preset and an oe that is no input",
       [](Fct& fct, Gate& reg) {
         reg.preset = "clk";
         fct.Wiring->Gates.at(fct.Wiring->Gates.count())->gate()->oe = "q";
       },
       false},
      {"preset and an oe that is an input", [](Fct&, Gate& reg) { reg.preset = "clk"; }, true},
  };
  for (bool through_output : {true, false}) {
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(row.why) + (through_output ? " (through an output)" : " (directly)"));
      TristateDesign design(through_output);
      row.change(*design.fct, *design.reg);
      const int outputs = design.fct->nOut;
      WiringMergeTristates(*design.fct);
      EXPECT_EQ(design.fct->Wiring->Gates.count(), row.merged ? 1 : 2);
      EXPECT_EQ(design.fct->Wiring->Aliases.at(1).alias, row.merged ? "" : "Q_PIN");
      EXPECT_EQ(design.fct->nOut, outputs - (row.merged && through_output ? 1 : 0));
    }
  }
}

}  // namespace services_test
