/*
 * Feeds simulation input text to ReadSIMText and compares the dumped signal list with the expected
 * one. Signals, fields and equations all land in the one list passed in, and equations are also
 * copied to the document's signals of the same name. MatchSimSignals then works on such a list,
 * setting Displayed according to what the document holds.
 */
#include "waveform/document/sim_reader.hpp"

#include <gtest/gtest.h>

#include <string>

#include "waveform/document/document_dump.hpp"
#include "waveform/document/signal_ops.hpp"

namespace drom::wavedoc {
namespace sim_reader_test {

TEST(SimReaderTest, SignalsFieldsAndEquations) {
  const char* text =
      "%SIGNAL\n"
      "PIN   2 =  A \n"
      "PIN   3 = !RESET \n"
      "PIN  25 =  glob \n"
      "%END\n"
      "\n"
      "%FIELD\n"
      "FIELD ADDR = A2,A1,A0\n"
      "%END\n"
      "\n"
      "%EQUATION\n"
      "Q12.D =>\n"
      "    A & B\n"
      "  # C\n"
      "Q12.OE =>\n"
      "    A\n"
      "!N =>\n"
      "    B\n"
      "\n"
      "%END\n";
  Document doc;
  Report report;
  // Creates bus Q with members Q13 and Q12. These signals must exist before the read, because
  // equation text goes only to document signals already there.
  AddSignal(doc, report, "Q", "13", "12");
  AddSignal(doc, report, "N");
  cSignals sim;
  ReadSIMText(doc, sim, text);
  // Q12.D and Q12.OE share the name before the dot, so both texts collect under Q12, line breaks
  // included. The blank line before %END belongs to N's text, hence its double line end. N is not
  // dumped as active-low although its target is "!N"; RESET from the pin line is.
  EXPECT_EQ(DumpSignalList(sim),
            "signal A hidden cells=\n"
            "signal RESET active-low hidden cells=\n"
            "signal glob hidden cells=\n"
            "bus ADDR hidden members=3 cells=BUS*0\n"
            "  signal A2 hidden cells=\n"
            "  signal A1 hidden cells=\n"
            "  signal A0 hidden cells=\n"
            "signal Q12 hidden cells= equation=\"Q12.D =>\\n    A & B\\n  # C\\nQ12.OE =>\\n    A\\n\"\n"
            "signal N hidden cells= equation=\"!N =>\\n    B\\n\\n\"\n");
  // The copy reaches a signal inside a bus, not just those at the top level.
  EXPECT_EQ(doc.collSignals.Item("Q").BusMembers.Item("Q12").Equation, sim.Item("Q12").Equation);
  EXPECT_EQ(doc.collSignals.Item("Q").BusMembers.Item("Q13").Equation, "");
  EXPECT_EQ(doc.collSignals.Item("N").Equation, "!N =>\n    B\n\n");
}

TEST(SimReaderTest, EdgesOfTheFormat) {
  struct Case {
    const char* name;
    const char* text;
    const char* list;
  };
  // Texts are stored as written: "Y.oe  =>" keeps both blanks and joins Y's text even though Z
  // came between. In the duplicate case the first entry wins, so a later FIELD A does not turn
  // signal A into a bus.
  const Case cases[] = {
      {"no target line stores nothing", "%EQUATION\n    A & B\n%END\n", ""},
      {"section keywords in any case, anywhere in a line", "x %signal y\nPIN 2 = A \n%END\n",
       "signal A hidden cells=\n"},
      {"a section without %END ends at the end of the file", "%SIGNAL\nPIN 2 = A \nPIN 3 = B \n",
       "signal A hidden cells=\nsignal B hidden cells=\n"},
      {"an equation section without %END stores its last text", "%EQUATION\nY =>\n    A\n",
       "signal Y hidden cells= equation=\"Y =>\\n    A\\n\"\n"},
      {"a target named again later adds its lines",
       "%EQUATION\nY =>\n    A\nZ =>\n    B\nY.oe  =>\n    1 \n%END\n",
       "signal Y hidden cells= equation=\"Y =>\\n    A\\nY.oe  =>\\n    1 \\n\"\n"
       "signal Z hidden cells= equation=\"Z =>\\n    B\\n\"\n"},
      {"a FIELD line without \"=\" after its keyword is skipped",
       "%FIELD\nFIELD X\nF=x\nFIELD Y = a,b\n%END\n",
       "bus Y hidden members=2 cells=BUS*0\n  signal a hidden cells=\n  signal b hidden cells=\n"},
      {"no bus without members", "%FIELD\nFIELD X = \nFIELD Z = ,\n%END\n", ""},
      {"a name twice is taken once", "%SIGNAL\nPIN 2 = A \nPIN 3 = a \n%END\n%FIELD\nFIELD A = x,y\n%END\n",
       "signal A hidden cells=\n"},
      {"a signal line without \"=\" is its own name", "%SIGNAL\n  lone  \n%END\n",
       "signal lone hidden cells=\n"},
      {"the sections are tested in turn on one line: an %END line naming the next opens it",
       "%SIGNAL\nPIN 2 = A \n%END %FIELD\nFIELD B = c\n",
       "signal A hidden cells=\nbus B hidden members=1 cells=BUS*0\n  signal c hidden cells=\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // This document has no signals, so the cases show what reaches the simulation list by itself.
    Document doc;
    cSignals sim;
    ReadSIMText(doc, sim, c.text);
    EXPECT_EQ(DumpSignalList(sim), c.list);
  }
}

TEST(SimReaderTest, MatchMarksTheSignalsTheDocumentShows) {
  Document doc;
  Report report;
  AddSignal(doc, report, "A");
  AddSignal(doc, report, "B");
  cSignals sim;
  for (const char* name : {"a", "B", "C"}) sim.Add(name, false);
  // Matching is by exact letter case: "a" stays hidden beside the document's "A", while "B" is
  // shown. "C" has no counterpart.
  MatchSimSignals(doc, sim);
  EXPECT_FALSE(sim.Item("a").Displayed);
  EXPECT_TRUE(sim.Item("B").Displayed);
  EXPECT_FALSE(sim.Item("C").Displayed);
}

TEST(SimReaderTest, AMissingFileIsNotRead) {
  Document doc;
  cSignals sim;
  // A missing file is answered with false, not with an exception.
  EXPECT_FALSE(ReadSIMFile(doc, sim, "/nonexistent/x.sim"));
}

}  // namespace sim_reader_test
}  // namespace drom::wavedoc
