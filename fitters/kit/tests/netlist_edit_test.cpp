// Netlist editing: new variables, moves between the lists with the alias table in step,
// renaming in trees, and the wiring searches and structural comparison.
#include "fitters/kit/fct/netlist_edit.hpp"

#include <gtest/gtest.h>

#include "fitters/kit/fct/fct_services.hpp"
#include "fitters/kit/fct/tree_ops.hpp"
#include "fitters/kit/tests/fct_build.hpp"

namespace drom::fitkit {
namespace netlist_edit_test {

using namespace fct_build;

// The id goes into value, the field the replacement test reads back to see which leaves changed.
TreePtr Leaf(int id) {
  auto t = std::make_unique<FctTree>();
  t->selector = kVarLeaf;
  t->value = id;
  return t;
}

// Takes ownership of the sons. With b left null, as for kNot, the node gets a single son rather
// than a null second one; sons are then read from position 1.
TreePtr Node(char selector, TreePtr a, TreePtr b = nullptr) {
  auto t = std::make_unique<FctTree>();
  t->selector = selector;
  t->sons.add(std::move(a));
  if (b) t->sons.add(std::move(b));
  return t;
}

TEST(KitNetlistEdit, AddVarTakesTheNextIdAndAFreeName) {
  Fct fct;
  AddVar(fct, Role::In, "a", 7);
  // The wiring is asked for before the variable is added, because the new variable's pair is
  // looked up in fct.Wiring below.
  Wiring(fct);
  Var* var = FctAddVar(fct, kClassOutput, true);
  ASSERT_NE(var, nullptr);
  // With 7 as the one id in use the new id is 8, not the unused 1, and the generated name is built
  // from that id.
  EXPECT_EQ(var->id, 8);
  EXPECT_EQ(var->name, "XXL_8");
  EXPECT_EQ(fct.nOut, 1);
  ASSERT_EQ(fct.Wiring->Aliases.count(), 1);
  EXPECT_EQ(fct.Wiring->Aliases.at(1).signal, "XXL_8");
  // An output added with the flag set gets a pair at once, with an empty alias: the signal is
  // known to the table but has no pin name.
  EXPECT_EQ(fct.Wiring->Aliases.at(1).alias, "");
  // Class 3 is not one a variable can be added to, so the caller must be ready for a null result.
  EXPECT_EQ(FctAddVar(fct, 3, false), nullptr);
}

TEST(KitNetlistEdit, AliasesAreSetAndDeletedByTheirFirstPair) {
  // The result is the position of the new pair, counted from 1, which leaves 0 to mean that there
  // was no table.
  EXPECT_EQ(AliasAdd(nullptr, "a", nullptr), 0);
  ExtraWiring w;
  EXPECT_EQ(AliasAdd(&w, "a", "P1"), 1);
  EXPECT_EQ(AliasAdd(&w, "b", nullptr), 2);
  // Adding does not look for an existing pair: "A" becomes a third one although "a" is there, and
  // the calls below show which of the two is hit.
  EXPECT_EQ(AliasAdd(&w, "A", "P3"), 3);
  AliasSet(&w, "c", "P9");  // no pair: nothing
  // A null alias empties the text and keeps the pair. Only pair 1 changes; pair 3 keeps "P3".
  AliasSet(&w, "a", nullptr);
  EXPECT_EQ(w.Aliases.at(1).alias, "");
  EXPECT_EQ(w.Aliases.at(3).alias, "P3");
  // Case is ignored, so "A" matches pair 1 (signal "a") first and removes that one; the pair
  // spelled "A" moves from position 3 to 2.
  AliasDel(&w, "A");
  ASSERT_EQ(w.Aliases.count(), 2);
  EXPECT_EQ(w.Aliases.at(1).signal, "b");
  EXPECT_EQ(w.Aliases.at(2).signal, "A");
}

TEST(KitNetlistEdit, InputToDrivenFollowsAliasesAndWiringUse) {
  Fct fct;
  AddVar(fct, Role::In, "q", 1);  // register output, pin pair, no longer used: becomes a local
  AddVar(fct, Role::In, "r", 2);  // register output still used by the wiring: becomes an output
  AddVar(fct, Role::In, "s", 3);  // no pair: becomes an output
  AddAlias(fct, "q", "");
  AddAlias(fct, "r", "");
  Gate g = GateNew();
  // Driving "r" from a gate counts as use by the wiring, the one thing that sets r apart from q.
  g.out = "r";
  AddGate(fct, D_GATE, g);
  // An unknown name gives null and must leave the lists and their counters as they were.
  EXPECT_EQ(FctInputToDriven(fct, "nothing"), nullptr);
  EXPECT_EQ(fct.nIn, 3);
  // The name is matched without regard to case. The variable keeps its id through the move, so
  // trees that refer to it by id stay valid.
  EXPECT_EQ(FctInputToDriven(fct, "Q")->id, 1);
  EXPECT_EQ(FctInputToDriven(fct, "r")->id, 2);
  EXPECT_EQ(FctInputToDriven(fct, "s")->id, 3);
  EXPECT_EQ(fct.nIn, 0);
  EXPECT_EQ(fct.In.count(), 0);
  ASSERT_EQ(fct.Local.count(), 1);
  EXPECT_EQ(fct.Local.at(1)->name, "q");
  EXPECT_EQ(fct.nLocal, 1);
  ASSERT_EQ(fct.Out.count(), 2);
  EXPECT_EQ(fct.nOut, 2);
  // The pair of q went when q became a local; r keeps its pair as an output, and s never had one.
  ASSERT_EQ(fct.Wiring->Aliases.count(), 1);
  EXPECT_EQ(fct.Wiring->Aliases.at(1).signal, "r");
}

TEST(KitNetlistEdit, AliasedOutputsUnusedByTheWiringBecomeLocals) {
  Fct fct;
  AddVar(fct, Role::In, "i", 1);
  AddVar(fct, Role::Out, "a", 2);
  AddVar(fct, Role::Out, "b", 3);
  AddVar(fct, Role::Out, "c", 4);
  AddVar(fct, Role::Out, "d", 5);
  // The variable d is left without a pair, and the input i gets one, so that each fails a
  // different condition for release.
  for (const char* s : {"i", "a", "b", "c"}) AddAlias(fct, s, "");
  Gate g = GateNew();
  // Being read as data is enough to keep b an output; the gate need not drive it.
  g.data = "b";
  AddGate(fct, D_GATE, g);
  SignalReleaseOutput(fct, "i");  // an input: nothing
  SignalReleaseOutput(fct, "d");  // no pair: nothing
  EXPECT_EQ(fct.nOut, 4);
  FctAliasedOutputsToLocals(fct);  // a and c (next to each other once a goes) become locals
  EXPECT_EQ(fct.nOut, 2);
  EXPECT_EQ(fct.nLocal, 2);
  EXPECT_EQ(fct.Local.at(1)->name, "a");
  EXPECT_EQ(fct.Local.at(2)->name, "c");
  ASSERT_EQ(fct.Wiring->Aliases.count(), 2);
  // The pairs began as i, a, b, c. Those of a and c go with the move, so b is now second, after i.
  EXPECT_EQ(fct.Wiring->Aliases.at(2).signal, "b");
  // Starts at a value that is no class, so the check below proves that the search wrote it.
  int var_class = -1;
  EXPECT_EQ(FctVarNameFromId(4, fct, var_class), "c");
  EXPECT_EQ(var_class, kClassLocal);
  EXPECT_EQ(FctVarNameFromId(9, fct, var_class), std::nullopt);
  // Id 3 is b, still paired; id 2 is a, whose pair went when it became a local; id 9 belongs to no
  // variable.
  EXPECT_TRUE(SignalHasAlias(3, fct));
  EXPECT_FALSE(SignalHasAlias(2, fct));
  EXPECT_FALSE(SignalHasAlias(9, fct));
}

TEST(KitNetlistEdit, ReplaceVarSearchesNotAndOrXorOnly) {
  Fct fct;
  // Reads (1 * !1) + (1 ^ 2): variable 1 stands under three different operators, at two depths,
  // beside a leaf that must not change.
  AddEq(fct, 5, Node(kOr, Node(kAnd, Leaf(1), Node(kNot, Leaf(1))), Node(kXor, Leaf(1), Leaf(2))));
  AddEq(fct, 6, Node(kXnor, Leaf(1), Leaf(2)));
  // Here the whole tree is a bare leaf, so the replacement has to handle the root itself and not
  // just sons.
  AddEq(fct, 7, Leaf(1));
  FctTreesReplaceVar(fct.Eqs, 1, 9);
  const FctTree& first = *fct.Eqs.at(1)->On;
  EXPECT_EQ(first.sons.at(1)->sons.at(1)->value, 9);
  EXPECT_EQ(first.sons.at(1)->sons.at(2)->sons.at(1)->value, 9);
  EXPECT_EQ(first.sons.at(2)->sons.at(1)->value, 9);
  EXPECT_EQ(first.sons.at(2)->sons.at(2)->value, 2);
  EXPECT_EQ(fct.Eqs.at(2)->On->sons.at(1)->value, 1);  // '=' is left alone
  EXPECT_EQ(fct.Eqs.at(3)->On->value, 9);
}

TEST(KitNetlistEdit, SearchesOfTheWiring) {
  Fct fct;
  EXPECT_EQ(WiringFindRegByOutput(fct, "q"), nullptr);
  EXPECT_EQ(WiringFirstWire(nullptr), 0);
  // The multiplexer also drives "q" and comes first, so a search by output name alone would stop
  // at it.
  Gate mux = GateNew();
  mux.out = "q";
  AddGate(fct, DMUX_GATE, mux);
  Gate reg = GateNew();
  // The register matches through its inverted output, and in the other case, so the search for "q"
  // has to cover both.
  reg.outBar = "Q";
  AddGate(fct, T_GATE, reg);
  AddGate(fct, WIRE_GATE);
  EXPECT_EQ(WiringFindRegByOutput(fct, "q"), fct.Wiring->Gates.at(2)->gate());
  // Positions count from 1; the wire follows the multiplexer and the register. The 0 above means
  // none.
  EXPECT_EQ(WiringFirstWire(fct.Wiring.get()), 3);
  List<UnknownGatePin> pins;
  // A pin without a signal is not added, so the pin on "Q" ends up first and alone.
  UnknownGatePinAdd(pins, nullptr, "A", 1);
  UnknownGatePinAdd(pins, "s", "Q", 0);
  ASSERT_EQ(pins.count(), 1);
  EXPECT_EQ(pins.at(1).port, "Q");
  EXPECT_EQ(pins.at(1).signal, "s");
  EXPECT_EQ(StrDupOrNull(nullptr), std::nullopt);
  EXPECT_EQ(StrDupOrNull("x"), "x");
  List<std::string> parts;
  // An empty list gives no value rather than an empty string; an empty part among others simply
  // adds nothing.
  EXPECT_EQ(StrListConcat(&parts), std::nullopt);
  parts.add("top/");
  parts.add("");
  parts.add("u1");
  EXPECT_EQ(StrListConcat(&parts), "top/u1");
}

// Two wirings of one D register each, built by `edit` from the same start.
struct EqualCase {
  const char* what;
  // Applied to the gate after the first wiring has received it, so the two wirings differ in just
  // what the edit changes.
  void (*edit)(Gate&);
  bool equal;
};

class KitNetlistWiringEqual : public ::testing::TestWithParam<EqualCase> {};

TEST_P(KitNetlistWiringEqual, ComparesStructureNotNames) {
  Fct a, b;
  Gate g = GateNew();
  g.clock = "c";
  g.clockKind = kClockRECK;
  g.reset = "r";
  g.resetPhase = 1;
  g.data = "d";
  g.out = "q";
  AddGate(a, D_GATE, g);
  GetParam().edit(g);
  AddGate(b, D_GATE, g);
  EXPECT_EQ(WiringEqual(a.Wiring.get(), b.Wiring.get()), GetParam().equal);
  // Compared both ways round, because in cases such as the added preset one side has something the
  // other lacks, and the answer must not depend on which comes first.
  EXPECT_EQ(WiringEqual(b.Wiring.get(), a.Wiring.get()), GetParam().equal);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KitNetlistWiringEqual,
    ::testing::Values(EqualCase{"other names", [](Gate& g) { g.clock = "k", g.data = "x", g.out = "y"; },
                                true},
                      EqualCase{"reset phase", [](Gate& g) { g.resetPhase = -1; }, false},
                      EqualCase{"clock kind", [](Gate& g) { g.clockKind = kClockFECK; }, false},
                      EqualCase{"a preset more", [](Gate& g) { g.preset = "p"; }, false},
                      EqualCase{"no output", [](Gate& g) { g.out.clear(); }, false}));

TEST(KitNetlistEdit, WiringEqualOfAbsentEmptyAndSetLikeLists) {
  ExtraWiring empty;
  EXPECT_TRUE(WiringEqual(nullptr, nullptr));
  // An absent wiring and one with no entries count as the same, but an absent one differs from one
  // that holds a gate.
  EXPECT_TRUE(WiringEqual(nullptr, &empty));
  Fct a, b;
  AddGate(a, D_GATE);
  AddGate(a, T_GATE);
  AddGate(b, T_GATE);
  EXPECT_FALSE(WiringEqual(nullptr, a.Wiring.get()));
  EXPECT_FALSE(WiringEqual(a.Wiring.get(), b.Wiring.get()));
  AddGate(b, D_GATE);
  EXPECT_TRUE(WiringEqual(a.Wiring.get(), b.Wiring.get()));  // order does not matter
  // Black boxes: the cell name and the set of ports; buffers: kind, pins and enable phase.
  Fct c, d;
  // The boxes differ in the case of the cell name, in port order and in which signal sits on which
  // port: s1 is on A in c and on B in d. They still compare equal.
  for (Fct* f : {&c, &d}) {
    auto box = WiringEntryNew();
    box->kind = UNKNOWN_GATE;
    UnknownGate u = UnknownGateNew();
    u.nameA = f == &c ? "ADD" : "add";
    UnknownGatePinAdd(u.Pins, "s1", f == &c ? "A" : "B", 1);
    UnknownGatePinAdd(u.Pins, "s2", f == &c ? "B" : "A", 1);
    box->object = std::move(u);
    Wiring(*f).Gates.add(std::move(box));
  }
  EXPECT_TRUE(WiringEqual(c.Wiring.get(), d.Wiring.get()));
  // The first pin of d was on port B, so its ports become C and A against A and B in c.
  std::get<UnknownGate>(d.Wiring->Gates.at(1)->object).Pins.at(1).port = "C";
  EXPECT_FALSE(WiringEqual(c.Wiring.get(), d.Wiring.get()));
}

}  // namespace netlist_edit_test
}  // namespace drom::fitkit
