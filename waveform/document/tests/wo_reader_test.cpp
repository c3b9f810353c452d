/*
 * Builds small documents, reads simulator output into them and checks where each letter lands. The
 * order of calls matters: ReadSIMText and ReadSIText set up the signals and their vectors,
 * ReadWOText then fills the Actual side of the cells, and AssignSimulatorResults finally copies
 * Actual to Expected. Output whose column count does not fit the document is refused as a whole,
 * with a message in the result's report.
 */
#include "waveform/document/wo_reader.hpp"

#include <gtest/gtest.h>

#include <string>

#include "waveform/document/document_dump.hpp"
#include "waveform/document/si_reader.hpp"
#include "waveform/document/sim_reader.hpp"

namespace drom::wavedoc {
namespace wo_reader_test {

// A document of three signals and a bus of two members from a simulation input.
void read(Document& doc, cSignals& sim, const std::string& vectors) {
  ReadSIMText(doc, sim, "%SIGNAL\nPIN 1 = A \nPIN 2 = B \nPIN 3 = C \n%END\n");
  // The order gives five columns: A, B, N1, N0, C. A failed ASSERT_EQ leaves only this helper, not
  // the calling test, and it needs a function returning void.
  ASSERT_EQ(ReadSIText(doc, sim, "x.si", "ORDER: A, B, N1..0, C;\nVECTORS:\n" + vectors).outcome,
            ReadOutcome::Read);
}

TEST(WoReaderTest, LettersGoToTheirColumns) {
  Document doc;
  cSignals sim;
  read(doc, sim, "0 0 00 0\n1 1 11 1\n");
  // Vector numbers count from 1, so 0001 fills Vector[0]: L to A, H to B, 0 to N1, 1 to N0, Z to
  // C. Lines starting with "#v" or "#H" are not results, which leaves a count of 1.
  const WoReadResult result = ReadWOText(doc, "#WAVEFORM\n#V 0001 LH01Z\n#v 0002 XXXXX\n#H 0002 x\n", "x.wo");
  EXPECT_TRUE(result.read);
  EXPECT_EQ(result.vectors, 1);
  EXPECT_EQ(doc.collSignals.Item("A").Vector[0].Actual, "L");
  EXPECT_EQ(doc.collSignals.Item("B").Vector[0].Actual, "H");
  EXPECT_EQ(doc.collSignals.Item("N").BusMembers.Item(1).Vector[0].Actual, "0");
  EXPECT_EQ(doc.collSignals.Item("N").BusMembers.Item(2).Vector[0].Actual, "1");
  EXPECT_EQ(doc.collSignals.Item("C").Vector[0].Actual, "Z");
  // The bus's own cell keeps its "BUS" mark; only the members receive letters.
  EXPECT_EQ(doc.collSignals.Item("N").Vector[0].Actual, "BUS");
  EXPECT_EQ(doc.collSignals.Item("A").Vector[1].Actual, "1");  // no "#V" line: kept
  EXPECT_EQ(doc.collSignals.Item("A").Vector[0].Expected, "0");
}

TEST(WoReaderTest, LinesOutsideTheDocumentAreSkipped) {
  Document doc;
  cSignals sim;
  read(doc, sim, "0 0 00 0\n");
  // The document holds one vector, so 0, 2 and the huge number fall outside it, and the last two
  // lines have no usable number. Skipping them is no error: read stays true with a count of 0.
  const WoReadResult result =
      ReadWOText(doc, "#V 0000 HHHHH\n#V 0002 HHHHH\n#V 99999999999 HHHHH\n#V x HHHHH\n#V\n", "x.wo");
  EXPECT_TRUE(result.read);
  EXPECT_EQ(result.vectors, 0);
  EXPECT_EQ(DumpDocument(doc).find('H'), std::string::npos);
}

TEST(WoReaderTest, ResultsOfAnotherColumnCountAreRefusedWhole) {
  Document doc;
  cSignals sim;
  read(doc, sim, "0 0 00 0\n1 1 11 1\n");
  for (const char* line : {"#V 0002 LHLH\n", "#V 0002 LHLHLH\n"}) {
    SCOPED_TRACE(line);
    // The first line fits, but the four or six letters after it refuse the whole text. A must
    // still show "0", so no cell may be stored before all lines are checked.
    const WoReadResult result = ReadWOText(doc, std::string("#V 0001 LLLLL\n") + line, "x.wo");
    EXPECT_FALSE(result.read);
    ASSERT_EQ(result.report.messages.size(), 1u);
    EXPECT_NE(result.report.messages[0].text.find("x.wo"), std::string::npos);
    EXPECT_EQ(doc.collSignals.Item("A").Vector[0].Actual, "0");
  }
}

TEST(WoReaderTest, AMissingFileChangesNothing) {
  Document doc;
  cSignals sim;
  read(doc, sim, "0 0 00 0\n");
  const WoReadResult result = ReadWOFile(doc, "/nonexistent/x.wo");
  EXPECT_FALSE(result.read);
  EXPECT_EQ(DumpReport(result.report),
            "message \"Unable to find simulator output file: /nonexistent/x.wo\"\n");
}

TEST(WoReaderTest, TwelveThousandVectorsFromARepeatLandColumnByColumn) {
  Document doc;
  cSignals sim;
  // One vector line is repeated, so all 12000 vectors start out alike and any difference later
  // comes from the simulator output.
  read(doc, sim, "$REPEAT 12000;\n0 1 01 0\n");
  ASSERT_EQ(doc.nVectors, 12000);
  // The simulator writes four digits up to vector 9999 and five from 10000 on; the letters
  // follow the number's blank, so they never shift.
  const char* pattern[] = {"LHLHZ", "HLHLX", "ZZHHL"};
  std::string wo = "#WAVEFORM\n";
  char number[16];
  for (int v = 1; v <= 12000; ++v) {
    std::snprintf(number, sizeof number, "%04d", v);
    wo += std::string("#V ") + number + " " + pattern[v % 3] + "\n";
  }
  const WoReadResult result = ReadWOText(doc, wo, "x.wo");
  ASSERT_TRUE(result.read);
  EXPECT_EQ(result.vectors, 12000);
  const cSignal& n = doc.collSignals.Item("N");
  // The positions sit at both ends and around the changes from three to four and four to five
  // digits; position 9999 is vector 10000.
  for (int position : {0, 998, 999, 1000, 9998, 9999, 10000, 10001, 11999}) {
    SCOPED_TRACE(position);
    // Position p holds vector p + 1, hence the shift: position 0 is vector 1 and expects
    // pattern[1], "HLHLX".
    const std::string expected = pattern[(position + 1) % 3];
    const std::string got{doc.collSignals.Item("A").Vector[position].Actual.ch(),
                          doc.collSignals.Item("B").Vector[position].Actual.ch(),
                          n.BusMembers.Item(1).Vector[position].Actual.ch(),
                          n.BusMembers.Item(2).Vector[position].Actual.ch(),
                          doc.collSignals.Item("C").Vector[position].Actual.ch()};
    EXPECT_EQ(got, expected);
  }
}

TEST(WoReaderTest, AssignCopiesActualToExpected) {
  Document doc;
  cSignals sim;
  read(doc, sim, "0 0 00 0\n");
  // Two letters for five columns are refused, and the document must still accept a proper result
  // afterwards.
  ASSERT_TRUE(ReadWOText(doc, "#V 0001 HL\n", "x.wo").report.messages.size() == 1);  // refused
  ASSERT_TRUE(ReadWOText(doc, "#V 0001 HLHLZ\n", "x.wo").read);
  AssignSimulatorResults(doc);
  EXPECT_TRUE(doc.bModified);
  EXPECT_EQ(doc.collSignals.Item("N").BusMembers.Item(1).Vector[0].Expected, "H");
  EXPECT_EQ(doc.collSignals.Item("N").Vector[0].Expected, "BUS");
  EXPECT_EQ(doc.collSignals.Item("C").Vector[0].Expected, "Z");
  // A second assignment must change nothing, since Expected already equals Actual.
  const std::string before = DumpDocument(doc);
  AssignSimulatorResults(doc);
  EXPECT_EQ(DumpDocument(doc), before);
}

}  // namespace wo_reader_test
}  // namespace drom::wavedoc
