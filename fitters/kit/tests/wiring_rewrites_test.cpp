// Wiring queries and rewrites: buffers to tri-state gates, latch-shaped wire loops to latches
// (their meaning checked by berkeley-abc), wires dissolved into equations, the gate and pin
// lookups, and the equivalence of two trees.
#include "fitters/kit/fct/wiring_rewrites.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "fitters/kit/bdd/equiv.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/tree_ops.hpp"
#include "fitters/kit/fct/var_ops.hpp"
#include "fitters/kit/fct/wiring_queries.hpp"
#include "fitters/kit/readers/eqn_reader.hpp"
#include "fitters/kit/tests/fct_build.hpp"
#include "fitters/kit/tests/fct_random.hpp"
#include "fitters/kit/tests/fct_truth.hpp"
#include "fitters/kit/tests/tree_text.hpp"
#include "fitters/kit/writers/eqn_text.hpp"
#include "tests/support/program_runner.hpp"
#include "tests/support/scratch_dir_test.hpp"

namespace wiring_rewrites_test {

using namespace drom::fitkit;

FctPtr Read(KitRun& run, const std::string& text) {
  FctPtr fct;
  EXPECT_EQ(EqnReadSpec(run, text, fct), 1) << text;
  return fct;
}

const WiringEntry& Entry(const Fct& fct, int pos) { return *fct.Wiring->Gates.at(pos); }

TEST(KitWiringRewrites, BuffersBecomeTristateGates) {
  std::ostringstream console;
  KitRun run(console);
  FctPtr fct = Read(run,
                    "INORDER = a e ypad zpad z qpad;\nOUTORDER = y w v q;\ny = a;\nw = zpad * a;\nv = !a;\n"
                    "q = qpad;\nEXTRA_WIRING =\nBUF_GATE bt t TS_BUF y !e ypad yo\nBUF_GATE bb b BI_BUF w e zpad z\n"
                    "BUF_GATE bi i I_BUF * * a a\nBUF_GATE TBUF p TS_BUF v e qpad *\nCONNECTORS =\nzpad *\n"
                    "qpad q\n");
  ASSERT_TRUE(fct);
  // The last is a netlist's tri-state pad buffer: no output of its own, the pin is its pad.
  ASSERT_TRUE(fct->Wiring->Gates.at(4)->buffer()->out.empty());
  run.host->Lists().bidirectional_bufs.add("stale");
  WiringBuffersToTristates(run, *fct);
  ASSERT_EQ(Entry(*fct, 1).kind, TH_GATE);
  const Gate& ts = *Entry(*fct, 1).gate();
  EXPECT_EQ(ts.nameB, "t");
  EXPECT_EQ(ts.data, "y");
  EXPECT_EQ(ts.out, "yo");
  EXPECT_EQ(ts.oe, "e");
  EXPECT_EQ(ts.oePhase, -1);
  EXPECT_EQ(ts.resetPhase, 0);
  ASSERT_EQ(Entry(*fct, 2).kind, TH_GATE);
  EXPECT_EQ(Entry(*fct, 2).gate()->oePhase, 1);
  EXPECT_EQ(Entry(*fct, 3).kind, BUF_GATE);
  ASSERT_EQ(Entry(*fct, 4).kind, TH_GATE);
  const Gate& pad = *Entry(*fct, 4).gate();
  EXPECT_EQ(pad.data, "v");
  EXPECT_EQ(pad.out, "qpad");
  EXPECT_EQ(pad.oe, "e");
  EXPECT_EQ(pad.oePhase, 1);
  const List<std::string>& bidirectional = run.host->Lists().bidirectional_bufs;
  ASSERT_EQ(bidirectional.count(), 1);
  EXPECT_EQ(bidirectional.at(1), "b");
  // The pad left the inputs, its leaves now name the buffer's output, its alias went.
  EXPECT_EQ(FctVarFromName(*fct, "zpad"), nullptr);
  EXPECT_EQ(fct->nIn, 5);
  EXPECT_EQ(AliasFind("zpad", fct->Wiring.get()), 0);
  EXPECT_NE(EqnText(*fct)->find("w = z * a;"), std::string::npos) << *EqnText(*fct);
}

// A bidirectional buffer's pad named at its pin (a netlist's port) gives that name to the
// buffer's output, which is the pin once the pad has gone; an output named at a pin of its
// own keeps its name.
TEST(KitWiringRewrites, BidirectionalOutputTakesThePadsPinName) {
  const struct {
    const char* connectors;
    const char* out_pin;
  } cases[] = {
      {"apad io\n", "io"},
      {"apad io\nao *\n", "io"},
      {"apad io\nao own\n", "own"},
      {"apad *\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.connectors);
    std::ostringstream console;
    KitRun run(console);
    FctPtr fct =
        Read(run, std::string("INORDER = e apad ao;\nOUTORDER = y io r;\ny = e;\nio = apad;\nr = ao;\n"
                              "EXTRA_WIRING =\nBUF_GATE bb b BI_BUF y e apad ao\nCONNECTORS =\n") +
                      c.connectors);
    ASSERT_TRUE(fct);
    WiringBuffersToTristates(run, *fct);
    EXPECT_EQ(AliasFind("apad", fct->Wiring.get()), 0);
    const int pair = AliasFind("ao", fct->Wiring.get());
    EXPECT_EQ(pair != 0 ? fct->Wiring->Aliases.at(pair).alias : std::string(), c.out_pin);
    EXPECT_NE(EqnText(*fct)->find("io = ao;"), std::string::npos) << *EqnText(*fct);
  }
}

TEST(KitWiringRewrites, WiresDissolveIntoEquations) {
  std::ostringstream console;
  KitRun run(console);
  // A wire to a pin (its out has the pin alias P) and a wire inside (no alias).
  FctPtr fct = Read(run,
                    "INORDER = a b o1 o2;\nOUTORDER = d1 d2 P y;\nd1 = a * b;\nd2 = a + b;\nP = o1;\n"
                    "y = o1 * o2;\nEXTRA_WIRING =\nWIRE_GATE w1 w1 * NULL * * * * d1 * * * * * o1 * *\n"
                    "WIRE_GATE w2 w2 * NULL * * * * d2 * * * * * o2 * *\nCONNECTORS =\no1 P\nd1 *\nd2 *\n");
  ASSERT_TRUE(fct);
  WiringRemoveWires(run, *fct);
  EXPECT_EQ(fct->Wiring->Gates.count(), 0);
  EXPECT_EQ(fct->Wiring->Aliases.count(), 0);
  const std::optional<std::string> text = EqnText(*fct);
  ASSERT_TRUE(text);
  // o1 is now P; o2 keeps its name as a local that takes d2's equation.
  EXPECT_NE(text->find("P = a * b;"), std::string::npos) << *text;
  EXPECT_NE(text->find("y = P * o2;"), std::string::npos) << *text;
  EXPECT_NE(text->find("o2 = a + b;"), std::string::npos) << *text;
  EXPECT_EQ(FctVarFromName(*fct, "d1"), nullptr);
  EXPECT_EQ(FctVarFromName(*fct, "o1"), nullptr);
  EXPECT_EQ(fct->nIn, 2);
  EXPECT_EQ(fct->nOut, 2);
  EXPECT_EQ(fct->nLocal, 1);
}

TEST(KitWiringQueries, FindGatesAndPinNames) {
  std::ostringstream console;
  KitRun run(console);
  FctPtr fct =
      Read(run,
           "INORDER = clk a q;\nOUTORDER = X d;\nX = q;\nd = a;\n"
           "EXTRA_WIRING =\nD_GATE r X clk RECK * * * * d * * * * * q * *\nCONNECTORS =\nq X\nd *\n");
  ASSERT_TRUE(fct);
  int kind = -5;
  EXPECT_NE(WiringFindRegByPin(*fct, "Q", kind), nullptr);
  EXPECT_EQ(kind, D_GATE);
  EXPECT_EQ(WiringFindRegByPin(*fct, "a", kind), nullptr);
  EXPECT_EQ(kind, 0);
  EXPECT_NE(WiringFindRegByAlias(*fct, "x", kind), nullptr);
  EXPECT_EQ(WiringFindRegByAlias(*fct, "q", kind), nullptr);
  EXPECT_EQ(WiringGateKindOf(*fct, "D"), D_GATE);
  EXPECT_EQ(WiringGateKindOf(*fct, "a"), -1);
  EXPECT_EQ(WiringGateKindOf(*fct, nullptr), -1);
  EXPECT_EQ(AliasFind("d", fct->Wiring.get()), 2);
  EXPECT_EQ(AliasFind("d", nullptr), 0);
  EXPECT_EQ(FctFindCopyOf(*fct, FctVarIdFromName(*fct, "q")), FctVarIdFromName(*fct, "X"));
  EXPECT_EQ(FctFindCopyOf(*fct, FctVarIdFromName(*fct, "X")), 0);
  // The data d is seen at the register's pin X; a signal without alias is seen as itself.
  EXPECT_EQ(FctPinName(run, *fct, "d"), "X");
  EXPECT_EQ(FctPinName(run, *fct, "q"), "X");
  EXPECT_EQ(FctPinName(run, *fct, "a"), "a");
}

// A wire loop on the pin P: the wire's data D feeds back as Q.
std::string WireLoop(const std::string& inputs, const std::string& data) {
  return "INORDER = " + inputs + " Q;\nOUTORDER = P D;\nP = Q;\nD = " + data +
         ";\nEXTRA_WIRING =\nWIRE_GATE w w * NULL * * * * D * * * * * Q * *\nCONNECTORS =\nQ P\nD *\n";
}

struct LatchCase {
  const char* name;
  std::string inputs;  // besides the feedback Q
  std::string data;    // the wire's data equation
  std::string d;       // the latch's data equation, empty when the wire stays
  std::string enable;  // the new enable's equation
};

std::vector<LatchCase> LatchCases() {
  return {
      {"one_hold_term", "G A", "Q * !G + G * A", "A", "G"},
      {"hold_while_high", "G A", "Q * G + !G * A", "A", "!G"},
      {"terms_in_any_order", "G A", "A * G + !G * Q", "A", "G"},
      {"two_hold_terms", "G1 G2 A", "Q * !G1 + Q * !G2 + G1 * G2 * A", "A", "G2 * G1"},
      {"data_of_two_terms", "G A B", "Q * !G + G * A * B + G * !A * !B", "A * B + !A * !B", "G"},
      {"hold_but_no_latch", "A B", "Q * A + B", "", ""},
      {"no_hold_term", "A B", "Q * A * B + !A", "", ""},
      {"not_an_or", "A", "Q * A", "", ""},
  };
}

// The equation of name in the EQN text, without "name = " and ";".
std::string EquationOf(const std::string& eqn, const std::string& name) {
  const std::size_t at = eqn.find("\n" + name + " = ");
  if (at == std::string::npos) return "";
  const std::size_t start = at + name.size() + 4;
  return eqn.substr(start, eqn.find(';', start) - start);
}

class KitLatches : public ::testing::TestWithParam<LatchCase> {};

// The loop becomes a latch exactly when it is one: berkeley-abc finds the wire's old data
// equal to Q * !G + G * D built from the new equations.
TEST_P(KitLatches, LatchShapedLoopsBecomeLatches) {
  const LatchCase& c = GetParam();
  std::ostringstream console;
  KitRun run(console);
  FctPtr fct = Read(run, WireLoop(c.inputs, c.data));
  ASSERT_TRUE(fct);
  const std::string enable = "XXL_" + std::to_string(FctNextVarId(*fct));
  WiringFindLatches(run, *fct);
  const std::string eqn = EqnText(*fct).value_or("");
  const Gate& gate = *Entry(*fct, 1).gate();
  if (c.d.empty()) {
    EXPECT_EQ(Entry(*fct, 1).kind, WIRE_GATE);
    EXPECT_EQ(console.str(), "");
    EXPECT_EQ(fct->nOut, 2);
    EXPECT_EQ(gate.clockKind, kClockNone);
    // The wire stays and is dissolved: the pin P computes the loop itself.
    WiringRemoveWires(run, *fct);
    EXPECT_EQ(fct->Wiring->Gates.count(), 0);
    const std::string dissolved = EqnText(*fct).value_or("");
    std::string loop = EquationOf(eqn, "D");
    std::replace(loop.begin(), loop.end(), 'Q', 'P');
    EXPECT_EQ(EquationOf(dissolved, "P"), loop) << dissolved;
    return;
  }
  ASSERT_EQ(Entry(*fct, 1).kind, L_GATE) << eqn;
  EXPECT_EQ(console.str(), "LATCH FOUND ... \n");
  EXPECT_EQ(gate.clock, enable);
  EXPECT_EQ(gate.clockKind, kClockL1);
  EXPECT_EQ(gate.data, "D");
  EXPECT_EQ(gate.out, "Q");
  ASSERT_EQ(fct->nOut, 3);
  EXPECT_EQ(fct->Out.at(3)->name, enable);
  EXPECT_EQ(EquationOf(eqn, "D"), c.d) << eqn;
  EXPECT_EQ(EquationOf(eqn, enable), c.enable) << eqn;
  const int pair = AliasFind(enable, fct->Wiring.get());
  ASSERT_NE(pair, 0);
  EXPECT_EQ(fct->Wiring->Aliases.at(pair).alias, "");

  drom::test_support::ScratchDir dir;
  const std::string header = "INORDER = " + c.inputs + " Q;\nOUTORDER = F;\n";
  std::ofstream(dir.path() / "loop.eqn") << header << "F = " << c.data << ";\n";
  std::ofstream(dir.path() / "latch.eqn")
      << header << "F = Q * !(" << c.enable << ") + (" << c.enable << ") * (" << c.d << ");\n";
  std::ofstream(dir.path() / "other.eqn")
      << header << "F = Q * (" << c.enable << ") + !(" << c.enable << ") * (" << c.d << ");\n";
  const int same =
      drom::test_support::abc_equivalent(dir.path() / "loop.eqn", dir.path() / "latch.eqn", dir.path());
  if (same == 77) GTEST_SKIP() << "berkeley-abc is not installed";
  EXPECT_EQ(same, 0);
  EXPECT_EQ(drom::test_support::abc_equivalent(dir.path() / "loop.eqn", dir.path() / "other.eqn", dir.path()),
            1);
}

INSTANTIATE_TEST_SUITE_P(Cases, KitLatches, ::testing::ValuesIn(LatchCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Wires are taken in list order; other gates are left alone; without wiring nothing happens.
TEST(KitLatchesList, EveryWireInOrderOtherGatesUntouched) {
  std::ostringstream console;
  KitRun run(console);
  FctPtr fct = Read(run,
                    "INORDER = G A B CLK Q1 Q2 R;\nOUTORDER = P1 P2 D1 D2 RD;\nP1 = Q1;\nP2 = Q2;\n"
                    "D1 = Q1 * !G + G * A;\nD2 = Q2 * B + A;\nRD = Q1 * !G + G * B;\nEXTRA_WIRING =\n"
                    "D_GATE r R CLK RECK * * * * RD * * * * * R * *\n"
                    "WIRE_GATE w1 w1 * NULL * * * * D1 * * * * * Q1 * *\n"
                    "WIRE_GATE w2 w2 * NULL * * * * D2 * * * * * Q2 * *\n"
                    "CONNECTORS =\nQ1 P1\nQ2 P2\nD1 *\nD2 *\nRD *\nR *\n");
  ASSERT_TRUE(fct);
  WiringFindLatches(run, *fct);
  EXPECT_EQ(Entry(*fct, 1).kind, D_GATE);
  EXPECT_EQ(Entry(*fct, 1).gate()->clock, "CLK");
  EXPECT_EQ(Entry(*fct, 2).kind, L_GATE);
  EXPECT_EQ(Entry(*fct, 3).kind, WIRE_GATE);
  EXPECT_EQ(console.str(), "LATCH FOUND ... \n");

  FctPtr plain = fct_build::FromEqn("INORDER = a;\nOUTORDER = y;\ny = a;\n");
  ASSERT_TRUE(plain);
  WiringFindLatches(run, *plain);
  EXPECT_EQ(EqnText(*plain), EqnText(*fct_build::FromEqn("INORDER = a;\nOUTORDER = y;\ny = a;\n")));
  plain->Wiring.reset();
  WiringFindLatches(run, *plain);
  EXPECT_FALSE(plain->Wiring);
}

// Trees over the inputs a, b, c and d (Ids 1 to 4).
FctPtr FourInputs() { return fct_build::FromEqn("INORDER = a b c d;\nOUTORDER = y;\ny = a;\n"); }

TEST(KitTreesEquivalent, EdgeCases) {
  using namespace tree_text;
  const FctPtr fct = FourInputs();
  ASSERT_TRUE(fct);
  struct Case {
    TreePtr t1, t2;
    int expected;
  };
  std::vector<Case> cases;
  cases.push_back({Op('*', Leaf(1), Leaf(2)), Op('*', Leaf(2), Leaf(1)), 1});
  cases.push_back({Op('*', Op('+', Leaf(1), Leaf(2)), Leaf(3)),
                   Op('+', Op('*', Leaf(1), Leaf(3)), Op('*', Leaf(2), Leaf(3))), 1});
  cases.push_back({Not(Op('*', Leaf(1), Leaf(2))), Op('+', Not(Leaf(1)), Not(Leaf(2))), 1});
  cases.push_back({Op('*', Leaf(1), Leaf(2)), Op('+', Leaf(1), Leaf(2)), 0});
  cases.push_back({Leaf(1), Not(Leaf(1)), 0});
  // The same function over other variables: the input lists differ.
  cases.push_back({Op('*', Leaf(1), Not(Leaf(1))), Const(0), 0});
  cases.push_back({Op('+', Op('*', Leaf(1), Leaf(2)), Op('*', Leaf(1), Not(Leaf(2)))), Leaf(1), 0});
  cases.push_back({Const(1), Const(1), 1});
  cases.push_back({Const(0), Const(1), 0});
  // The graphs take no XOR, so the check cannot finish: not proven is not equal, whether the
  // functions differ or not (control-term sharing and latch detection merge only what is).
  cases.push_back({Op('^', Leaf(1), Leaf(2)), Op('*', Leaf(1), Leaf(2)), 0});
  cases.push_back({Op('^', Leaf(1), Leaf(2)),
                   Op('+', Op('*', Leaf(1), Not(Leaf(2))), Op('*', Not(Leaf(1)), Leaf(2))), 0});
  std::ostringstream console;
  KitRun run(console);
  for (const Case& c : cases) {
    SCOPED_TRACE(Text(c.t1) + " vs " + Text(c.t2));
    EXPECT_EQ(FctTreesEquivalent(run, *fct, c.t1.get(), c.t2.get()), c.expected);
    EXPECT_EQ(FctTreesEquivalent(run, *fct, c.t2.get(), c.t1.get()), c.expected);
  }
  // Silent unless EquivVerbose is set, but for the graph's own message on each XOR tree.
  std::string bad_operator;
  for (int k = 0; k < 4; ++k) bad_operator += "Bad Operator (operators are +,*,!).\n";
  EXPECT_EQ(console.str(), bad_operator);
  EXPECT_EQ(fct->nIn, 4);        // the system of the trees is left as it was
  EXPECT_EQ(fct->Eqs.count(), 1);
}

// Random pairs: equivalent exactly when they use the same variables and have the same truth
// table (worked out apart from the kit); each tree against its inversions pushed to the
// leaves, and against its mutants.
TEST(KitTreesEquivalent, AgreesWithTruthTables) {
  const FctPtr fct = FourInputs();
  ASSERT_TRUE(fct);
  std::mt19937 rng(44);
  fct_truth::Truth truth(4);
  std::ostringstream console;
  KitRun run(console);
  auto vars = [](const FctTree* tree) {
    List<int> ids;
    FctTreeCollectVars(tree, ids);
    std::vector<int> sorted(ids.begin(), ids.end());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
  };
  int equal = 0, different = 0;
  for (int round = 0; round < 60; ++round) {
    const TreePtr t = fct_random::RandomTree(rng, 4, 3);
    std::vector<TreePtr> others;
    others.push_back(FctTreePropagateInv(run, t.get(), 0));
    others.push_back(fct_random::RandomTree(rng, 4, 3));
    for (TreePtr& mutant : fct_random::TreeMutants(*t, truth)) others.push_back(std::move(mutant));
    for (const TreePtr& other : others) {
      ASSERT_TRUE(other);
      const bool expected = vars(t.get()) == vars(other.get()) && truth.Of(t.get()) == truth.Of(other.get());
      EXPECT_EQ(FctTreesEquivalent(run, *fct, t.get(), other.get()), expected ? 1 : 0)
          << tree_text::Text(t) << " vs " << tree_text::Text(other);
      ++(expected ? equal : different);
    }
  }
  EXPECT_GT(equal, 30);
  EXPECT_GT(different, 60);
}

}  // namespace wiring_rewrites_test
