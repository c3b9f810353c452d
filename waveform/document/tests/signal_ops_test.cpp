/*
 * Exercises AddSignal, AddBusMember, IsTested and IsBus on freshly built documents. AddSignal
 * answers true or false and leaves its complaint in the Report; which kind of complaint depends on
 * doc.bLoading, so that flag has to be set before the call. Results are read back through
 * doc.collSignals, with bus members flattened to one string so that their order is compared too.
 */
#include "waveform/document/signal_ops.hpp"

#include <gtest/gtest.h>

#include <string>

#include "waveform/document/document_dump.hpp"

namespace drom::wavedoc {
namespace signal_ops_test {

// Each name is followed by a blank, the last one included, so expected strings end in a blank and
// a bus without members gives "".
std::string member_names(const cSignal& bus) {
  std::string out;
  for (const cSignal& member : bus.BusMembers) out += member.Name + " ";
  return out;
}

TEST(SignalOpsTest, ADuplicateWhileEditingIsAMessage) {
  Document doc;
  Report report;
  EXPECT_TRUE(AddSignal(doc, report, "CLK"));
  // The clash ignores letter case: "clk" meets the stored "CLK", so nothing is added.
  EXPECT_FALSE(AddSignal(doc, report, "clk"));
  EXPECT_EQ(doc.collSignals.count(), 1);
  ASSERT_EQ(report.messages.size(), 1u);
  EXPECT_EQ(report.messages[0].text, "Duplicate signal name: clk.  Unable to add signal.");
  EXPECT_FALSE(report.format_error);
  EXPECT_FALSE(doc.bBadSIFile);
  EXPECT_TRUE(doc.bModified);
  EXPECT_TRUE(doc.collSignals.Item(1).Displayed);
}

TEST(SignalOpsTest, ADuplicateWhileReadingIsAFormatError) {
  Document doc;
  Report report;
  // With bLoading set, the same clash marks the document bad and fills format_error instead of
  // adding a message.
  doc.bLoading = true;
  EXPECT_TRUE(AddSignal(doc, report, "Num", "7", "4"));
  EXPECT_FALSE(AddSignal(doc, report, "Num", "3", "0"));
  EXPECT_TRUE(doc.bBadSIFile);
  EXPECT_EQ(report.format_error, FormatError::DuplicateSignal);
  EXPECT_TRUE(report.messages.empty());
}

TEST(SignalOpsTest, IndexedBusesCountEitherWay) {
  struct Case {
    const char* first;
    const char* last;
    const char* members;
  };
  // Members run from the first index to the last, whichever is larger; equal ends give a bus of
  // one.
  const Case cases[] = {
      {"0", "3", "NAME0 NAME1 NAME2 NAME3 "},
      {"3", "0", "NAME3 NAME2 NAME1 NAME0 "},
      {"5", "5", "NAME5 "},
      {"10", "8", "NAME10 NAME9 NAME8 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first) + ".." + c.last);
    Document doc;
    Report report;
    ASSERT_TRUE(AddSignal(doc, report, "NAME", c.first, c.last));
    const cSignal& bus = doc.collSignals.Item("NAME");
    EXPECT_TRUE(bus.Bus);
    EXPECT_EQ(member_names(bus), c.members);
    for (const cSignal& member : bus.BusMembers) EXPECT_TRUE(member.Displayed);
  }
  Document doc;
  Report report;
  EXPECT_THROW(AddSignal(doc, report, "N", "x", "1"), Failure);
  EXPECT_THROW(AddSignal(doc, report, "N", "99999999999", "1"), Failure);
  EXPECT_THROW(AddSignal(doc, report, "N", "0", "40000"), Failure);  // past the column limit
  EXPECT_EQ(doc.collSignals.count(), 0);
}

TEST(SignalOpsTest, AddBusMemberLeavesAPresentNameAlone) {
  Document doc;
  Report report;
  AddSignal(doc, report, "D");
  cSignals members;
  members.Add("D1", false);
  members.Add("D0", false);
  // "D" is already a signal, so it neither becomes a bus nor gains members.
  AddBusMember(doc, "D", members);
  EXPECT_FALSE(doc.collSignals.Item("D").Bus);
  EXPECT_EQ(doc.collSignals.Item("D").BusMembers.count(), 0);
  AddBusMember(doc, "!Q", members);
  const cSignal& q = doc.collSignals.Item("Q");
  EXPECT_TRUE(q.Bus);
  EXPECT_EQ(member_names(q), "D1 D0 ");
  EXPECT_TRUE(q.BusMembers.Item(1).Displayed);  // only the names are taken over
  EXPECT_TRUE(report.messages.empty());
}

TEST(SignalOpsTest, IsTestedAndIsBus) {
  // The comparison is exact: "X" is untested, while "x" and the empty string are tested.
  for (const char* untested : {"X", "P", "*"}) EXPECT_FALSE(IsTested(untested)) << untested;
  for (const char* tested : {"x", "0", "1", "H", "L", "Z", "C", "K", "12", ""})
    EXPECT_TRUE(IsTested(tested)) << tested;
  Document doc;
  Report report;
  AddSignal(doc, report, "CLK");
  EXPECT_TRUE(IsBus(doc, "CLK"));  // every signal has a member collection
  EXPECT_FALSE(IsBus(doc, "clk"));
}

}  // namespace signal_ops_test
}  // namespace drom::wavedoc
