// The function system: records and their copies, variable lookups and names, equations,
// statistics and the signal fields of the extra wiring.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "fitters/kit/core/kit_run.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/tree_ops.hpp"
#include "fitters/kit/fct/var_ops.hpp"
#include "fitters/kit/fct/wiring_ops.hpp"
#include "fitters/kit/tests/fct_build.hpp"
#include "fitters/kit/tests/tree_text.hpp"

namespace fct_test {

using namespace drom::fitkit;
using namespace tree_text;
using fct_build::AddAlias;
using fct_build::AddEq;
using fct_build::AddGate;
using fct_build::AddVar;
using fct_build::Role;

// In: a (1), b (2); Out: y (3); Local: t (4); y = a * t, t = !b; a register on y.
FctPtr Small() {
  FctPtr fct = FctNew("small");
  AddVar(*fct, Role::In, "a", 1);
  AddVar(*fct, Role::In, "b", 2);
  AddVar(*fct, Role::Out, "y", 3);
  AddVar(*fct, Role::Local, "t", 4);
  // The order of these two calls fixes the positions the tests rely on: y's equation is Eqs.at(1),
  // t's is Eqs.at(2). Leaf(4) refers to t by Id, so it can come before t has an equation.
  AddEq(*fct, 3, Op('*', Leaf(1), Leaf(4)));
  AddEq(*fct, 4, Not(Leaf(2)));
  // AddGate returns a reference to the stored gate, so the assignments below fill in the system's
  // own record.
  Gate& reg = AddGate(*fct, D_GATE);
  reg.data = "y";
  reg.clock = "a";
  reg.out = "q";
  // Nonzero on purpose: the copy test expects 0 here, which shows that the field is dropped by the
  // copy.
  reg.word = 9;
  AddAlias(*fct, "q", "Q_PIN");
  return fct;
}

// Pins the defaults that other code builds on. The four control phases start at -1, which the
// Verilog model reads as active at 0, while the J phase starts at 0.
TEST(KitFct, NewRecordsHaveTheirPresets) {
  FctPtr fct = FctNew();
  EXPECT_FALSE(fct->name.has_value());
  EXPECT_EQ(FctNew("d")->name, "d");
  EXPECT_TRUE(fct->Eqs.empty());
  EXPECT_EQ(fct->Wiring, nullptr);
  const Gate gate = GateNew();
  EXPECT_EQ(std::vector<int>({gate.resetPhase, gate.presetPhase, gate.enablePhase, gate.oePhase}),
            std::vector<int>({-1, -1, -1, -1}));
  EXPECT_EQ(gate.inJPhase, 0);
  EXPECT_EQ(BufferNew().bufKind, I_BUF);
  EXPECT_EQ(BufferNew().enPhase, -1);
  EXPECT_EQ(WiringEntryNew()->kind, kNoGate);
  for (int kind : {kVarSimple, kVarRange, kVarIndexList}) {
    SCOPED_TRACE(kind);
    VarPtr var = VarNew(kind);
    EXPECT_EQ(var->polarity, 1);
    EXPECT_EQ(var->low, -1);
    EXPECT_EQ(var->high, -1);
    // Range and index list variables come with an element list already in place, so callers may
    // add to it at once; a simple variable has none.
    EXPECT_EQ(var->elements.has_value(), kind != kVarSimple);
  }
}

// Checks the copied values first, then changes the copy and reads the original again. Both flags
// start nonzero, so a kept flagA and a cleared flagB can be told apart from untouched presets.
TEST(KitFct, CopyIsDeepAndClearsFlagB) {
  KitRun run;
  FctPtr fct = Small();
  fct->flagA = 4;
  fct->flagB = 1;
  fct->text = "note";
  FctPtr copy = FctCopy(run, fct.get());
  EXPECT_EQ(copy->flagA, 4);
  EXPECT_EQ(copy->flagB, 0);
  EXPECT_EQ(copy->name, "small");
  EXPECT_EQ(copy->text, "note");
  EXPECT_EQ(copy->nIn, 2);
  ASSERT_EQ(copy->Eqs.count(), 2);
  // The text names leaves by Id, not by variable name: Id 1 prints as a and Id 4 as d, although
  // the variable with Id 4 is called t.
  EXPECT_EQ(Text(copy->Eqs.at(1)->On), "(a*d)");
  EXPECT_EQ(copy->Wiring->Gates.at(1)->gate()->word, 0);  // not copied
  EXPECT_EQ(copy->Wiring->Gates.at(1)->gate()->out, "q");
  EXPECT_EQ(copy->Wiring->Aliases.at(1).alias, "Q_PIN");

  copy->In.at(1)->name = "changed";
  // If the two systems shared tree nodes, the original would now print as (b*d).
  copy->Eqs.at(1)->On->sons.at(1)->value = 2;
  copy->Wiring->Gates.at(1)->gate()->out = "r";
  EXPECT_EQ(fct->In.at(1)->name, "a");
  EXPECT_EQ(Text(fct->Eqs.at(1)->On), "(a*d)");
  EXPECT_EQ(fct->Wiring->Gates.at(1)->gate()->out, "q");
  EXPECT_EQ(FctCopy(run, nullptr), nullptr);
}

// The header copy moves the lists and the wiring instead of duplicating them, so the source has no
// equations or wiring afterwards. The target's flagA stays 7 although the source has 1; flagB and
// kind are taken over.
TEST(KitFct, CopyHeaderHandsThePartsOverAndKeepsFlagA) {
  FctPtr src = Small();
  src->flagA = 1;
  src->flagB = 2;
  src->kind = 3;
  FctPtr dst = FctNew("old");
  dst->flagA = 7;
  FctCopyHeader(*src, *dst);
  EXPECT_EQ(dst->name, "small");
  EXPECT_EQ(dst->flagA, 7);
  EXPECT_EQ(dst->flagB, 2);
  EXPECT_EQ(dst->kind, 3);
  EXPECT_EQ(dst->Eqs.count(), 2);
  EXPECT_EQ(dst->nOut, 1);
  EXPECT_NE(dst->Wiring, nullptr);
  EXPECT_TRUE(src->Eqs.empty());
  EXPECT_EQ(src->Wiring, nullptr);
}

// Clearing empties the name, lists, counts and wiring but leaves the text. Freeing also sets the
// caller's pointer to null, which is what makes the second call possible.
TEST(KitFct, ClearAndFree) {
  FctPtr fct = Small();
  fct->text = "kept";
  FctClear(*fct);
  EXPECT_FALSE(fct->name.has_value());
  EXPECT_TRUE(fct->In.empty() && fct->Out.empty() && fct->Local.empty() && fct->Eqs.empty());
  EXPECT_EQ(fct->nIn + fct->nOut + fct->nLocal, 0);
  EXPECT_EQ(fct->Wiring, nullptr);
  EXPECT_EQ(fct->text, "kept");
  FctFree(fct);
  EXPECT_EQ(fct, nullptr);
  FctFree(fct);  // safe on none
}

TEST(KitFct, VarCopyKeepsTheRangeOnlyWhenPresent) {
  VarPtr var = VarNew(kVarRange);
  var->name = "bus";
  var->elements->add(7);
  var->elements->add(0);
  var->range = {1, 2, 3, 4};
  VarPtr without = VarCopy(*var);
  // The range was filled in while has_range was still unset, so the copy holds four zeros. The
  // flag decides, not the contents.
  EXPECT_EQ(without->range, (std::array<int, 4>{}));
  var->has_range = 1;
  VarPtr with = VarCopy(*var);
  EXPECT_EQ(with->range, (std::array<int, 4>{1, 2, 3, 4}));
  EXPECT_EQ(with->elements->items(), (std::vector<long>{7, 0}));
  std::ostringstream printed;
  VarPrint(printed, *with);
  printed << ' ';
  var->kind = kVarIndexList;
  var->elements->add(3);
  VarPrint(printed, *var);
  printed << ' ';
  VarPrint(printed, *VarNew(kVarSimple));
  // The same elements print by kind: 7 and 0 as a range give [7:0], and with 3 added as an index
  // list [7,0,3]. The unnamed simple variable prints nothing, so the text ends in the separating
  // space.
  EXPECT_EQ(printed.str(), "bus[7:0] bus[7,0,3] ");
}

// Name lookups ignore case and positions count from 1, so 0 can mean not found, for a name, an Id
// or a null list alike.
TEST(KitFct, Lookups) {
  FctPtr fct = Small();
  AddVar(*fct, Role::Local, "A", 9);  // same name as input a, later in the search order
  EXPECT_EQ(FctVarIdFromName(*fct, "A"), 1);
  EXPECT_EQ(FctVarIdFromName(*fct, "T"), 4);
  EXPECT_EQ(FctVarIdFromName(*fct, "none"), 0);
  EXPECT_EQ(FctVarFromName(*fct, "none"), nullptr);
  // Searching the locals alone finds the variable that the whole-system search above hides behind
  // input a.
  EXPECT_EQ(VarIdFromNameInList(&fct->Local, "a"), 9);
  EXPECT_EQ(VarIdFromNameInList(nullptr, "a"), 0);
  EXPECT_EQ(VarFromId(&fct->Out, 3)->name, "y");
  EXPECT_EQ(VarFromId(&fct->Out, 1), nullptr);
  AddVar(*fct, Role::Local, "dup", 4);
  // The locals are now t (4), A (9) and dup (4). A search from the front would give 1.
  EXPECT_EQ(VarPosOfId(&fct->Local, 4), 3);  // searched from the end
  EXPECT_EQ(VarPosOfId(nullptr, 4), 0);
  EXPECT_TRUE(VarNameEqual(fct->In.at(1).get(), fct->Local.at(2).get()));
  EXPECT_FALSE(VarNameEqual(fct->In.at(1).get(), nullptr));
  EXPECT_TRUE(VarNameEqual(nullptr, nullptr));
  EXPECT_TRUE(FctIsInput(*fct, 2));
  EXPECT_TRUE(FctIsOutput(*fct, 3));
  EXPECT_TRUE(FctIsLocal(*fct, 9));
  EXPECT_FALSE(FctIsLocal(*fct, 3));
  // The next Id follows the highest one in use, 9, and not the last one added, which was 4. An
  // empty system starts at 1.
  EXPECT_EQ(FctNextVarId(*fct), 10);
  EXPECT_EQ(FctNextVarId(*FctNew()), 1);
}

// An Id without a variable, or a null system, still gets a printable name, made of XXL_ and the
// Id. The rest covers how clashing names are made unique.
TEST(KitFct, VariableNames) {
  FctPtr fct = Small();
  struct Row {
    const Fct* fct;
    int id;
    std::string name;
  };
  const std::vector<Row> rows = {{fct.get(), 1, "a"},
                                 {fct.get(), 4, "t"},
                                 {fct.get(), 12, "XXL_12"},
                                 {fct.get(), -1, "XXL_-1"},
                                 {nullptr, 1, "XXL_1"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.id);
    EXPECT_EQ(FctVarName(row.fct, row.id), row.name);
  }
  AddVar(*fct, Role::Local, "q", 5);
  AddVar(*fct, Role::Local, "q0", 6);
  EXPECT_EQ(FctUniqueName(*fct, "q"), "q_1");
  EXPECT_EQ(FctUniqueName(*fct, "r"), "r");
  AddVar(*fct, Role::Local, "Q_1", 7);
  // Q_1 blocks q_1 because the comparison ignores case, so the counter moves on to 2.
  EXPECT_EQ(FctUniqueName(*fct, "q"), "q_2");
  Var var;
  VarSetUniqueName(*fct, var, "q", "0");
  // Here the given suffix is repeated instead of counted up: q and q0 are both taken, which leads
  // to q00.
  EXPECT_EQ(var.name, "q00");
  VarSetUniqueName(*fct, var, std::string(300, 'n'), "_x");
  // Names are cut to 255 characters, so nothing of the suffix is left to see on a base of 300.
  EXPECT_EQ(var.name, std::string(255, 'n'));
}

TEST(KitFct, FreshVariableSkipsNamesInUse) {
  FctPtr fct = FctNew();
  for (int id = 1; id <= 5; ++id) AddVar(*fct, Role::In, "i" + std::to_string(id), id);
  AddVar(*fct, Role::Local, "XXL_6", 5);
  VarPtr var = FctNewFreshVar(*fct);
  EXPECT_EQ(var->id, 6);
  // The Id and the number in the name can differ. The highest Id is 5, so the new one is 6, but
  // the name XXL_6 is taken and the numbering goes on to 7.
  EXPECT_EQ(var->name, "XXL_7");
  EXPECT_EQ(fct->Local.count(), 1);  // on no list

  int next_id = 20;
  VarList existing;
  existing.add(VarNew(kVarSimple));
  existing.at(1)->name = "xxo_3";
  VarList named = VarListNewNamed(3, next_id, 1, 2, &existing);
  ASSERT_EQ(named.count(), 3);
  // Numbering starts at 2 and skips 3, which xxo_3 holds in another case. Ids run on their own
  // from 20 to 22, without a gap, and next_id is left at the following free value.
  EXPECT_EQ(named.at(1)->name, "XXO_2");
  EXPECT_EQ(named.at(2)->name, "XXO_4");
  EXPECT_EQ(named.at(3)->id, 22);
  EXPECT_EQ(next_id, 23);
}

TEST(KitFct, Equations) {
  FctPtr fct = Small();
  EXPECT_EQ(SingleFctOfVar(*fct, 4)->Id, 4);
  EXPECT_EQ(SingleFctOfVar(*fct, 1), nullptr);
  EXPECT_EQ(Text(FctTreeOfVar(*fct, 4)), "!b");
  EXPECT_EQ(FctTreeOfVar(*fct, 2), nullptr);

  // Removing an equation also takes its variable off the list and lowers the matching count. The
  // caller owns the returned record.
  SingleFctPtr removed = FctRemoveSingleFct(*fct, SingleFctOfVar(*fct, 4));
  ASSERT_NE(removed, nullptr);
  EXPECT_EQ(Text(removed->On), "!b");  // the trees stay with the caller
  EXPECT_EQ(fct->Local.count(), 0);
  EXPECT_EQ(fct->nLocal, 0);
  EXPECT_EQ(fct->Eqs.count(), 1);
  removed = FctRemoveSingleFct(*fct, SingleFctOfVar(*fct, 3));
  EXPECT_EQ(fct->Out.count(), 0);
  EXPECT_EQ(fct->nOut, 0);
  EXPECT_TRUE(fct->Eqs.empty());

  Var& z = AddVar(*fct, Role::Out, "z", 8);
  // The alias is an equation whose tree is a single leaf of the source variable, here b with Id 2.
  FctAddEquationAlias(*fct, z, *fct->In.at(2));
  EXPECT_EQ(fct->Eqs.at(1)->Id, 8);
  EXPECT_EQ(Text(fct->Eqs.at(1)->On), "b");

  KitRun run;
  SingleFctPtr copy = SingleFctCopy(run, *fct->Eqs.at(1));
  copy->user = 0;
  EXPECT_EQ(copy->Id, 8);
  EXPECT_EQ(Text(copy->On), "b");
  EXPECT_EQ(copy->Off, nullptr);
  SingleFctFree(copy);
  EXPECT_EQ(copy, nullptr);
}

// The test for a don't care set looks at the form of the tree, not its function: NOT of constant 1
// is always 0, yet it counts as a set. A missing tree and the constant 0 do not.
TEST(KitFct, DontCareSet) {
  struct Row {
    TreePtr dc;
    bool has;
  };
  std::vector<Row> rows;
  // Rows are added one by one because the trees are held by move-only pointers, which an
  // initializer list could not copy into the vector.
  rows.push_back({nullptr, false});
  rows.push_back({Const(0), false});
  rows.push_back({Const(1), true});
  rows.push_back({Leaf(1), true});
  rows.push_back({Not(Const(1)), true});
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    FctPtr fct = Small();
    // Attached to the second equation, so a check that stopped at the first would miss it. The
    // move empties the row, which is not needed again.
    fct->Eqs.at(2)->Dc = std::move(rows[i].dc);
    EXPECT_EQ(FctHasDcSet(*fct), rows[i].has);
  }
}

TEST(KitFct, StatisticsOnlyWhenVerbose) {
  FctPtr fct = Small();
  std::ostringstream stream;
  KitRun run;
  FctPrintStats(run, stream, *fct);
  EXPECT_EQ(stream.str(), "");
  // The first call wrote nothing, so the same stream now holds exactly one report.
  run.FitVerbose = true;
  FctPrintStats(run, stream, *fct);
  // IOs = 2 inputs + 1 output - 1 alias pair; depth: y = a * t, t = !b.
  EXPECT_EQ(stream.str(), "\tIOs        = 2   \tINodes     = 1    \tDepth      = 1  \tComplexity = 3     \n");
}

// Each gate field gets its own signal name, so a field that the lookup or rename forgets fails by
// itself. Instance names, port names, alias texts and entries of a foreign kind must not count as
// signals.
TEST(KitFct, WiringSignalFields) {
  FctPtr fct = FctNew();
  Gate gate = GateNew();
  std::string* fields[] = {&gate.clock,  &gate.reset, &gate.preset, &gate.enable, &gate.oe,
                           &gate.data,   &gate.inJ,   &gate.inK,    &gate.extra1, &gate.extra2,
                           &gate.extra3, &gate.out,   &gate.outBar, &gate.outZ};
  for (std::size_t i = 0; i < std::size(fields); ++i) *fields[i] = "g" + std::to_string(i);
  gate.nameA = "sig";
  gate.nameB = "sig";
  AddGate(*fct, JK_GATE, gate);
  auto buffer = WiringEntryNew();
  buffer->kind = BUF_GATE;
  buffer->object = Buffer{"sig", "sig", BI_BUF, "b_in", "b_out", "b_pad", "b_en", -1, 0};
  fct_build::Wiring(*fct).Gates.add(std::move(buffer));
  auto box = WiringEntryNew();
  box->kind = UNKNOWN_GATE;
  UnknownGate unknown = UnknownGateNew();
  unknown.nameA = "sig";
  unknown.Pins.add(UnknownGatePin{1, "P", "box_in", 0});
  box->object = unknown;
  fct_build::Wiring(*fct).Gates.add(std::move(box));
  auto odd = WiringEntryNew();
  odd->kind = 1;  // outside the gate kinds: skipped
  Gate odd_gate = GateNew();
  odd_gate.data = "odd";
  odd->object = odd_gate;
  fct_build::Wiring(*fct).Gates.add(std::move(odd));
  // g5 is the signal in the gate's data field (index 5 of the array), so the renames below can be
  // seen in the gate and in the alias pair separately.
  AddAlias(*fct, "g5", "PIN5");

  for (std::size_t i = 0; i < std::size(fields); ++i)
    EXPECT_TRUE(WiringUsesSignal(*fct, "G" + std::to_string(i)));
  for (const char* name : {"b_in", "b_out", "b_pad", "b_en", "box_in"})
    EXPECT_TRUE(WiringUsesSignal(*fct, name)) << name;
  for (const char* name : {"sig", "odd", "P", "PIN5", ""}) EXPECT_FALSE(WiringUsesSignal(*fct, name)) << name;
  EXPECT_FALSE(WiringUsesSignal(*FctNew(), "g1"));

  WiringRenameSignal(*fct, "sig", "new", true);
  // With the last argument false the gate field changes but the alias pair keeps g5, so the two no
  // longer agree until the pair is renamed too.
  WiringRenameSignal(*fct, "G5", "d5", false);
  WiringRenameSignal(*fct, "b_pad", "pad2", true);
  const Gate& renamed = *fct->Wiring->Gates.at(1)->gate();
  EXPECT_EQ(renamed.nameA, "sig");
  EXPECT_EQ(renamed.nameB, "sig");
  EXPECT_EQ(renamed.data, "d5");
  EXPECT_EQ(fct->Wiring->Aliases.at(1).signal, "g5");  // without aliases
  EXPECT_EQ(fct->Wiring->Gates.at(2)->buffer()->nameA, "sig");
  EXPECT_EQ(fct->Wiring->Gates.at(2)->buffer()->nameB, "sig");
  EXPECT_EQ(fct->Wiring->Gates.at(2)->buffer()->pad, "pad2");
  // The pair is now the one place that still holds g5. With the flag set, its signal is renamed,
  // and the next call shows that its pin text is as well.
  WiringRenameSignal(*fct, "g5", "pin_sig", true);
  EXPECT_EQ(fct->Wiring->Aliases.at(1).signal, "pin_sig");
  WiringRenameSignal(*fct, "PIN5", "P5", true);
  EXPECT_EQ(fct->Wiring->Aliases.at(1).alias, "P5");
  EXPECT_EQ(WiringSignalCount(*fct, "g1"), 1);
}

TEST(KitFct, WiringCopyLeavesPinsEmpty) {
  FctPtr fct = Small();
  // Gives the source a pin, so that the empty list in the copy shows pins being left out. Whoever
  // needs them must fill them in again.
  fct->Wiring->Pins.add("p");
  std::unique_ptr<ExtraWiring> copy = WiringCopy(fct->Wiring.get());
  EXPECT_TRUE(copy->Pins.empty());
  EXPECT_EQ(copy->Gates.count(), 1);
  EXPECT_EQ(WiringCopy(nullptr), nullptr);
  WiringFree(copy);
  EXPECT_EQ(copy, nullptr);
}

}  // namespace fct_test
