// The report's programmed-logic section and final control assignment for a few small
// designs, as golden text: ON and OFF implementations ('!'), registers at active-low pins,
// a node written right after its first user and only once, an XOR as two "_EQn" halves,
// and controls by product term or by global pin.
#include <gtest/gtest.h>

#include "fitters/small/design.hpp"
#include "fitters/small/fitter_settings.hpp"
#include "fitters/small/tests/design_support.hpp"

namespace drom::small {
namespace report_logic_test {

using testing::build;
using testing::Built;

struct Case {
  const char* what;
  const char* pla;
  const char* logic;
  const char* controls;
};

const Case kCases[] = {
    {"a sum of products and a node read twice",
     "#$ PINS 5 a b c y z\n#$ NODES 1 n\n.i 4\n.o 3\n.ilb a b c n\n.ob y z n\n"
     "11-- 100\n---1 110\n--1- 001\n",
     "\f\n\nQZV7100 programmed logic:\n---------------------------------------------------\n\n"
     "y  = a & b \n\t# n  ;\nn  = c  ;\n\n\nz  = n  ;\n\n",
     "\n\nFinal control functions assignment (if applicable)...\n"
     "-----------------------------------------------------\n\n"},
    {"an OFF-set implementation and an active-low output",
     "#$ PINS 5 a b c y w-\n.i 3\n.o 2\n.ilb a b c\n.ob y w\n.type fr\n"
     "11- 11\n1-1 11\n-11 11\n00- 00\n",
     "\f\n\nQZV7100 programmed logic:\n---------------------------------------------------\n\n"
     "!y  = !a & !b  ;\n\nw- = !a & !b  ;\n\n",
     "\n\nFinal control functions assignment (if applicable)...\n"
     "-----------------------------------------------------\n\n"},
    {"a D register with clock and reset",
     "#$ PINS 5 d clk rst en q\n.i 4\n.o 4\n.ilb d clk rst en\n.ob q.D q.C q.AR q.OE\n"
     "1--- 1000\n-1-- 0100\n--0- 0010\n---0 0001\n",
     "\f\n\nQZV7100 programmed logic:\n---------------------------------------------------\n\n"
     "q.D  = d  ;\nq.C = clk  ;\nq.AR = !rst  ;\nq.OE = !en  ;\n\n",
     "\n\nFinal control functions assignment (if applicable)...\n"
     "-----------------------------------------------------\n"
     "q.C uses global GCLK pin\nq.AR uses global GCLR pin\nq.OE uses global OE pin\n\n"},
    // A register at an active-low pin holds the complement of its content: a D register
    // takes the complement of its input ('!'), a T register its own input, and readers take
    // the register output inverted. An input column marked '-' (m.D-) complements the
    // content itself: the register takes it ('!') and its readers read it as it is.
    {"registers at active-low pins",
     "#$ PINS 7 a b clk nq- t- m y\n.i 6\n.o 7\n.ilb a b clk nq.Q t.Q m.Q\n.ob nq.D nq.C t.T t.C m.D- m.C y\n"
     "11---- 1000000\n--1--- 0101010\n1----- 0010100\n-1-1-- 0000001\n-0--0- 0000001\n1----0 0000001\n",
     "\f\n\nQZV7100 programmed logic:\n---------------------------------------------------\n\n"
     "!nq.D- = a & b  ;\nnq.C = clk  ;\n\nt.T- = a  ;\nt.C = clk  ;\n\n!m.D  = a  ;\nm.C = clk  ;\n\n"
     "y  = b & !nq.Q \n\t# !b & t.Q \n\t# a & !m.Q  ;\n\n",
     "\n\nFinal control functions assignment (if applicable)...\n"
     "-----------------------------------------------------\n"
     "nq.C uses global GCLK pin\nt.C uses global GCLK pin\nm.C uses global GCLK pin\n\n"},
};

TEST(ReportLogicTest, GoldenSections) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Built b;
    build(b, c.pla);
    ASSERT_EQ(b.result, 0) << b.err.str();
    FitterSettings settings;  // every dedicated input pin in use
    settings.dedicated_input.value = 1;
    settings.dedicated_input_clock = settings.dedicated_input_reset = settings.dedicated_input_oe = 1;
    b.design->AssignDedicatedInputs(settings, b.log);
    std::ostringstream report;
    b.log.set_report(&report);
    int eq = 0;
    b.design->PrintProgrammedLogic("QZV7100", eq, b.log);
    EXPECT_EQ(report.str(), c.logic);
    report.str("");
    b.design->PrintFinalControlAssignment(b.log);
    EXPECT_EQ(report.str(), c.controls);
    // Everything was written: a second section has the heading only, until the marks go.
    report.str("");
    b.design->PrintProgrammedLogic("QZV7100", eq, b.log);
    EXPECT_EQ(report.str(), "\f\n\nQZV7100 programmed logic:\n---------------------------------------------------\n\n");
    b.design->ClearLogicMarks();
    report.str("");
    b.design->PrintProgrammedLogic("QZV7100", eq, b.log);
    EXPECT_EQ(report.str(), c.logic);
  }
}

TEST(ReportLogicTest, XorHalvesNumberedForTheRun) {
  Built b;
  build(b, "#$ PINS 4 a b c y\n.i 3\n.o 2\n.ilb a b c\n.ob y.X1 y.X2\n11- 10\n--1 01\n");
  ASSERT_EQ(b.result, 0) << b.err.str();
  std::ostringstream report;
  b.log.set_report(&report);
  int eq = 3;
  b.design->PrintProgrammedLogicOf("y", eq, b.log);
  EXPECT_EQ(report.str(), "y  = (_EQ3 $ _EQ4)\n_EQ3 = a & b  ;\n_EQ4 = c  ;\n\n");
  EXPECT_EQ(eq, 5);
}

}  // namespace report_logic_test
}  // namespace drom::small
