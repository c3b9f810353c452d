// Wiring queries and rewrites: buffers to tri-state gates, wires dissolved into equations,
// the gate and pin lookups.
#include "fitters/kit/fct/wiring_rewrites.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/var_ops.hpp"
#include "fitters/kit/fct/wiring_queries.hpp"
#include "fitters/kit/readers/eqn_reader.hpp"
#include "fitters/kit/writers/eqn_text.hpp"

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
                    "INORDER = a e ypad zpad z;\nOUTORDER = y w;\ny = a;\nw = zpad * a;\n"
                    "EXTRA_WIRING =\nBUF_GATE bt t TS_BUF !e ypad yo\nBUF_GATE bb b BI_BUF e zpad z\n"
                    "BUF_GATE bi i I_BUF * a a\nCONNECTORS =\nzpad *\n");
  ASSERT_TRUE(fct);
  fct->Wiring->Gates.at(1)->buffer()->in = "y";  // the EQN form names no buffer input
  fct->Wiring->Gates.at(2)->buffer()->in = "w";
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
  const List<std::string>& bidirectional = run.host->Lists().bidirectional_bufs;
  ASSERT_EQ(bidirectional.count(), 1);
  EXPECT_EQ(bidirectional.at(1), "b");
  // The pad left the inputs, its leaves now name the buffer's output, its alias went.
  EXPECT_EQ(FctVarFromName(*fct, "zpad"), nullptr);
  EXPECT_EQ(fct->nIn, 4);
  EXPECT_EQ(AliasFind("zpad", fct->Wiring.get()), 0);
  EXPECT_NE(EqnText(*fct)->find("w = z * a;"), std::string::npos) << *EqnText(*fct);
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

}  // namespace wiring_rewrites_test
