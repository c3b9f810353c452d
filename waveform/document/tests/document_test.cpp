/*
 * Exercises the in-memory document without reading a file: signals come in through AddSignal,
 * nVectors is set by hand, and FillCells then provides the cells. That order matters, because
 * CheckInvariants reports a document whose nVectors has no matching cells behind it. It returns an
 * empty text for a consistent document, so the tests call it before and after breaking one thing
 * at a time.
 */
#include "waveform/document/document.hpp"

#include <gtest/gtest.h>

#include "waveform/document/signal_ops.hpp"

namespace drom::wavedoc {
namespace document_test {

TEST(DocumentTest, ANewDocumentIsEmpty) {
  Document doc;
  EXPECT_EQ(doc.collSignals.count(), 0);
  EXPECT_TRUE(doc.collMessages.empty());
  EXPECT_TRUE(doc.collComments.empty());
  EXPECT_EQ(doc.nVectors, 0);
  EXPECT_TRUE(doc.bUntitled);
  EXPECT_FALSE(doc.bModified);
  EXPECT_FALSE(doc.bLoading);
  EXPECT_EQ(CheckInvariants(doc), "");
}

TEST(DocumentTest, CellsAreTwoBytesWithTheirLetters) {
  EXPECT_EQ(sizeof(cVector), 2u);
  EXPECT_EQ(Letter::FromChar('H').text(), "H");
  EXPECT_EQ(Letter().text(), "");
  EXPECT_EQ(Letter::Bus().text(), "BUS");
  EXPECT_EQ(Letter::FromText("BUS"), Letter::Bus());
  EXPECT_EQ(Letter::FromText("L"), "L");
  EXPECT_EQ(Letter::FromChar('\x01').text(), "?");  // never the bus marker
}

TEST(DocumentTest, EditsSetExpectedAndActual) {
  Document doc;
  Report report;
  AddSignal(doc, report, "CLK");
  AddSignal(doc, report, "Num", "3", "0");
  doc.nVectors = 2;
  for (cSignal& signal : doc.collSignals) doc.FillCells(signal, 'x');
  EXPECT_EQ(CheckInvariants(doc), "");
  // CLK is one column and the bus its four members, so 1 + 4 = 5; the bus itself adds none.
  EXPECT_EQ(doc.ColumnCount(), 5);
  cSignal& num = doc.collSignals.Item("Num");
  // The planted H differs from the expected letter, so the later check fails unless SetBusValue
  // overwrites Actual too.
  num.BusMembers.Item(1).Vector[1].Actual = Letter::FromChar('H');
  doc.bModified = false;
  doc.SetBusValue(num, 1, "0101");
  EXPECT_TRUE(doc.bModified);
  // Items count from 1 and letters go to members in order: of "0101", member 1 gets 0 and member 4
  // gets 1.
  EXPECT_EQ(num.BusMembers.Item(1).Vector[1].Expected, "0");
  EXPECT_EQ(num.BusMembers.Item(1).Vector[1].Actual, "0");  // a fresh value never shows as an error
  EXPECT_EQ(num.BusMembers.Item(4).Vector[1].Actual, "1");
  doc.SetValue(doc.collSignals.Item("CLK"), 0, 'c');
  EXPECT_EQ(doc.collSignals.Item("CLK").Vector[0].Expected, "C");
  EXPECT_EQ(num.Vector[0].Expected, "BUS");
}

TEST(DocumentTest, InvariantsFindWhatIsBroken) {
  Document doc;
  Report report;
  AddSignal(doc, report, "A");
  doc.nVectors = 1;
  EXPECT_NE(CheckInvariants(doc), "");
  doc.FillCells(doc.collSignals.Item("A"), '0');
  EXPECT_EQ(CheckInvariants(doc), "");
  // With nVectors at 1, positions 0 and 1 are valid for a message, and 2 is past the end.
  doc.collMessages.push_back({2, "late", "", doc.NextSeq()});
  EXPECT_NE(CheckInvariants(doc), "");
  doc.collMessages.back().Vector = 1;  // after the last vector
  EXPECT_EQ(CheckInvariants(doc), "");
  // Position 1 was fine for the message, but a comment on a vector line needs an existing vector,
  // here only 0.
  doc.collComments.push_back({kOnVectorLine, 1, "/* x */", doc.NextSeq()});
  EXPECT_NE(CheckInvariants(doc), "");
}

TEST(DocumentTest, ClearCollectionsEmptiesEverything) {
  Document doc;
  Report report;
  AddSignal(doc, report, "A");
  doc.collComments.push_back({kBeforeHeader, -1, "/* x */", 1});
  doc.collStatements.push_back({Place::Header, -1, "FORMAT x;", 2});
  doc.ClearCollections();
  EXPECT_EQ(doc.collSignals.count(), 0);
  EXPECT_TRUE(doc.collComments.empty());
  EXPECT_TRUE(doc.collStatements.empty());
}

TEST(DocumentTest, MayWriteProtectsTheFileOfABadRead) {
  Document doc;
  doc.sSIFile = "/nonexistent/dir/x.si";
  std::string why;
  EXPECT_TRUE(doc.MayWrite("/nonexistent/dir/x.si", &why));
  doc.bIncomplete = true;
  EXPECT_FALSE(doc.MayWrite("/nonexistent/dir/x.si", &why));
  EXPECT_NE(why.find("not read completely"), std::string::npos);
  // A different spelling of the same path must be refused as well, so comparing the raw strings
  // would not do.
  EXPECT_FALSE(doc.MayWrite("/nonexistent/dir/../dir/x.si", nullptr));
  EXPECT_TRUE(doc.MayWrite("/nonexistent/dir/y.si", nullptr));
  doc.bIncomplete = false;
  // Read-only refuses other paths too, unlike bIncomplete, which guards just the file that was
  // read.
  doc.bReadOnly = true;
  EXPECT_FALSE(doc.MayWrite("/nonexistent/dir/y.si", &why));
}

}  // namespace document_test
}  // namespace drom::wavedoc
