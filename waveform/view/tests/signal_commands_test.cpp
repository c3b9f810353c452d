// The structure commands as tables: adding and deleting signals and vectors, messages,
// renaming, bus members and bus values.
#include "waveform/view/signal_commands.hpp"

#include <gtest/gtest.h>

#include "waveform/document/si_reader.hpp"
#include "waveform/document/si_writer.hpp"
#include "waveform/view/tests/document_text.hpp"

namespace drom::waveview {
namespace signal_commands_test {

using testing::letters;
using wavedoc::cSignal;
using wavedoc::Document;

// Members of a bus are not listed, only the bus itself.
std::string order(const Document& doc) {
  std::string out;
  for (const cSignal& s : doc.collSignals) out += (out.empty() ? "" : ",") + s.Name;
  return out;
}

// Stands for the signal list of the design, from which the commands take names and bus members.
// Each test gets its own copy, as the commands change the Displayed flags in it.
wavedoc::cSignals design() {
  wavedoc::cSignals d;
  for (const char* n : {"A", "B", "C", "D"}) d.Add(n, false);
  d.AddBus("Q", "Q1,Q0");
  return d;
}

TEST(SignalCommands, AddSignals) {
  // With A selected, B and C are both added at the end, then C alone moves before A, giving C,A,B.
  // In the last case B is already in when "a" is found to equal A regardless of case; B stays and
  // C is not reached. The "!" of "!B" does not become part of the name.
  const struct {
    int vectors;
    std::vector<std::string> names;
    const char* before;
    const char* order;
    int now_vectors;
    bool message;
  } cases[] = {
      {0, {}, "", "A", 0, false},               // cancelled: nothing changes, not even the count
      {0, {"B"}, "", "A,B", 1, false},          // the first vector: every signal gets its cell
      {3, {"B", "C"}, "A", "C,A,B", 3, false},  // only the last added moves to the selected row
      {3, {"!B"}, "", "A,B", 3, false},
      {3, {"Q"}, "", "A,Q", 3, false},           // a bus of the design list with its members
      {3, {"B", "a", "C"}, "", "A,B", 3, true},  // a duplicate ends the command
  };
  for (const auto& c : cases) {
    // The order of an empty document is an empty string, so the trace shows just the expected
    // order.
    SCOPED_TRACE(order(Document()) + c.order);
    Document doc;
    doc.nVectors = static_cast<std::int16_t>(c.vectors);
    doc.collSignals.Add("A", true);
    if (c.vectors > 0) doc.FillCells(doc.collSignals.Item("A"), '0');
    const auto r = AddSignals(doc, design(), c.names, c.before);
    EXPECT_EQ(order(doc), c.order);
    EXPECT_EQ(doc.nVectors, c.now_vectors);
    EXPECT_EQ(!r.message.empty(), c.message) << r.message;
    // An empty text means the document is consistent. This is checked after the cancelled and the
    // refused command too, since a command that stops early must not leave signals without their
    // cells.
    EXPECT_EQ(wavedoc::CheckInvariants(doc), "");
  }
}

// Positions count from 0 here, and a message stands before the vector of its position. Position 1
// is before the second vector, and position 3, equal to the vector count, is after the last one.
// The comment sits on the line of the third vector. Distinct letters in A show which cells a
// command moved.
Document three_vectors() {
  Document doc;
  doc.nVectors = 3;
  doc.collSignals.Add("A", true);
  cSignal& q = doc.collSignals.AddBus("Q", "Q1,Q0");
  q.Displayed = true;
  for (cSignal& s : doc.collSignals) doc.FillCells(s, '0');
  doc.SetValue(doc.collSignals.Item("A"), 0, '1');
  doc.SetValue(doc.collSignals.Item("A"), 1, 'H');
  doc.SetValue(doc.collSignals.Item("A"), 2, 'L');
  doc.collMessages.push_back({1, "before two", "", doc.NextSeq()});
  doc.collMessages.push_back({3, "at the end", "", doc.NextSeq()});
  doc.collComments.push_back({wavedoc::kOnVectorLine, 2, "/* on three */", doc.NextSeq()});
  return doc;
}

TEST(SignalCommands, AddAndDeleteVectors) {
  // The selected vector counts from 1, and -1 means none. Adding 3 at vector 2 puts three "*"
  // cells before it: the message at 1 moves with its vector to 4, the end message from 3 to 6, the
  // comment from 2 to 5. Without a selection the cells go to the end and only the end message
  // moves, from 3 to 5. Deleting vector 2 leaves the message at 1, now before the former third
  // vector. Refused counts change nothing: 3 + 32765 is 32768, one too many.
  const struct {
    const char* op;
    int count, selected;
    const char* a;
    std::vector<int> messages;
    int comment_vector;
    int comment_type;
    bool message;
  } cases[] = {
      {"add", 3, 2, "1***HL", {4, 6}, 5, wavedoc::kOnVectorLine, false},
      {"add", 2, -1, "1HL**", {1, 5}, 2, wavedoc::kOnVectorLine, false},
      {"add", 0, 1, "1HL", {1, 3}, 2, wavedoc::kOnVectorLine, false},
      {"add", 32765, -1, "1HL", {1, 3}, 2, wavedoc::kOnVectorLine, true},  // beyond 32,767
      {"add", -2, -1, "1HL", {1, 3}, 2, wavedoc::kOnVectorLine, true},
      {"delete", 0, 1, "HL", {0, 2}, 1, wavedoc::kOnVectorLine, false},
      {"delete", 0, 2, "1L", {1, 2}, 1, wavedoc::kOnVectorLine, false},
      {"delete", 0, 3, "1H", {1, 2}, 2, wavedoc::kOwnLine, false},  // its comment keeps its text
      {"delete", 0, -1, "1HL", {1, 3}, 2, wavedoc::kOnVectorLine, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.op << " " << c.count << " at " << c.selected);
    Document doc = three_vectors();
    const std::string message =
        std::string(c.op) == "add" ? AddVectors(doc, c.count, c.selected) : DeleteVector(doc, c.selected);
    EXPECT_EQ(!message.empty(), c.message) << message;
    EXPECT_EQ(letters(doc.collSignals.Item("A")), c.a);
    EXPECT_EQ(doc.nVectors, static_cast<int>(std::string(c.a).size()));
    EXPECT_EQ(doc.collMessages[0].Vector, c.messages[0]);
    EXPECT_EQ(doc.collMessages[1].Vector, c.messages[1]);
    EXPECT_EQ(doc.collComments[0].Vector, c.comment_vector);
    EXPECT_EQ(doc.collComments[0].CType, c.comment_type);
    EXPECT_EQ(wavedoc::CheckInvariants(doc), "");
    // A bus gives one "B" per vector, so this proves that its cells grew or shrank along with
    // those of A.
    EXPECT_EQ(letters(doc.collSignals.Item("Q")), std::string(std::string(c.a).size(), 'B'));
  }
  Document empty;
  // A document without vectors gives a message, whereas a missing selection in one that has
  // vectors is passed over silently.
  EXPECT_EQ(DeleteVector(empty, 1), "There are no vectors defined.");
}

TEST(SignalCommands, VectorCounts) {
  // Halves go to the even neighbour: 2.5 becomes 2 but 3.5 becomes 4. Empty text counts as 0,
  // which adds nothing, and a negative number is passed on for AddVectors to refuse. Only text
  // that is no number gives no value.
  const struct {
    const char* text;
    std::optional<int> count;
  } cases[] = {{"3", 3}, {"2.5", 2}, {"3.5", 4}, {"", 0}, {" 7 ", 7}, {"x", std::nullopt}, {"-2", -2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(VectorCount(c.text), c.count);
  }
}

TEST(SignalCommands, Messages) {
  // The chosen vector counts from 1 and the stored position from 0, so vector 3 is stored as 2.
  // Vectors 0 and 4 lie outside the three that exist, and an empty text adds no message.
  const struct {
    int vector;
    const char* text;
    bool added;
    int position;
  } cases[] = {{3, "third", true, 2},
               {1, "first", true, 0},
               {0, "none", false, 0},
               {4, "past", false, 0},
               {2, "", false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.vector);
    Document doc = three_vectors();
    // The prepared messages would otherwise take index 0, where the new one is expected.
    doc.collMessages.clear();
    EXPECT_EQ(AddMessage(doc, c.vector, c.text), c.added);
    ASSERT_EQ(doc.collMessages.size(), c.added ? 1U : 0U);
    if (c.added) {
      EXPECT_EQ(doc.collMessages[0].Vector, c.position);
      // Written before the chosen vector's line.
      const std::string text = wavedoc::WriteSIText(doc, wavedoc::cSignals());
      const auto at = text.find(c.text);
      ASSERT_NE(at, std::string::npos) << text;
      const auto vectors = text.find("VECTORS:");
      int lines = 0;
      for (auto i = vectors; i < at; ++i) lines += text[i] == '\n' ? 1 : 0;
      // One line break ends the VECTORS: line and one ends each vector before the message. For
      // vector 3 that makes 1 + 2 = 3.
      EXPECT_EQ(lines, c.position + 1) << text;
    }
  }
}

TEST(SignalCommands, DeleteSignals) {
  const struct {
    const char* name;
    bool in_design;
    const char* order;
    bool message;
  } cases[] = {
      {"A", true, "Q,E", false},
      {"Q", true, "A,E", false},   // a plain bus name: looked up as it is
      {"E", false, "A,Q", false},  // not in the design list: still deleted
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Document doc = three_vectors();
    // E is missing from the design list, so its deletion has no flag to clear there.
    doc.FillCells(doc.collSignals.Add("E", true), '0');
    wavedoc::cSignals d = design();
    // The flags are set first so that the test can see the deletion clear them.
    d.Item("A").Displayed = true;
    d.Item("Q").Displayed = true;
    EXPECT_EQ(DeleteSignal(doc, d, c.name).empty(), !c.message);
    EXPECT_EQ(order(doc), c.order);
    if (c.in_design) {
      EXPECT_FALSE(d.Item(c.name).Displayed);
    }
  }
  Document doc = three_vectors();
  // Opening the bus replaces its row by those of its members. In that state the deletion is
  // refused and the document keeps its signals.
  ToggleBusMembers(doc.collSignals.Item("Q"));
  wavedoc::cSignals d = design();
  EXPECT_EQ(DeleteSignal(doc, d, "Q"), kBusMemberDeleteMessage);
  EXPECT_EQ(order(doc), "A,Q");
  EXPECT_EQ(DeleteQuestion(doc.collSignals.Item("A")), "Delete signal A?");
  EXPECT_EQ(DeleteQuestion(doc.collSignals.Item("Q")), "Delete bus signal Q?");
}

TEST(SignalCommands, Rename) {
  // The checks differ by kind. A plain signal needs a plain signal of that name in the design; a
  // bus needs a bus with as many members, or a numbered signal for each member. Q has two members,
  // so DATA (two) and R (R1, R0) pass while WIDE (three) fails. Names are compared regardless of
  // case, so even "a" for A counts as taken. An empty name changes nothing and gives no message.
  const struct {
    const char* from;
    const char* to;
    const char* message;
    const char* order;
  } cases[] = {
      {"A", "B", "", "B,Q"},
      {"A", "a", kNameExistsMessage, "A,Q"},
      {"A", "q", kNameExistsMessage, "A,Q"},
      {"A", "Q*", kBadNameMessage, "A,Q"},
      {"A", "X Y", kBadNameMessage, "A,Q"},
      {"A", "X,Y", kBadNameMessage, "A,Q"},
      {"A", "X;", kBadNameMessage, "A,Q"},
      {"A", "!X", kBadNameMessage, "A,Q"},
      {"A", "X..Y", kBadNameMessage, "A,Q"},
      {"A", "X/*", kBadNameMessage, "A,Q"},
      {"A", "", "", "A,Q"},
      {"Q", "DATA", "", "A,DATA"},  // a field of the design with as many members
      {"Q", "R", "", "A,R"},        // R1 and R0 are signals of the design
      // Names the design's signal file does not hold: the saved file would not read back.
      {"A", "rst", "The design has no signal named rst.", "A,Q"},
      {"A", "DATA", "The design has no signal named DATA.", "A,Q"},  // a signal as a field
      {"Q", "B", "The design has no signal named B.", "A,Q"},        // a bus as a signal
      {"Q", "WIDE", "The design has no signal named WIDE.", "A,Q"},  // a field of three
      {"Q", "S", "The design has no signal named S.", "A,Q"},        // S0 is missing
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.from) + "->" + c.to);
    Document doc = three_vectors();
    wavedoc::cSignals d = design();
    d.AddBus("DATA", "D1,D0");
    d.AddBus("WIDE", "D2,D1,D0");
    // S1 is added without S0, so a bus renamed to S finds only one of its two members.
    for (const char* n : {"R1", "R0", "S1"}) d.Add(n, false);
    EXPECT_EQ(RenameSignal(doc, d, c.from, c.to), c.message);
    EXPECT_EQ(order(doc), c.order);
    EXPECT_EQ(wavedoc::CheckInvariants(doc), "");
  }
}

// A renamed signal keeps its polarity, spacing and comment, a renamed bus its cells under
// the members the design gives it, and the saved file reads back with the new names.
TEST(SignalCommands, RenameKeepsTheOrderEntryAndReadsBack) {
  Document doc = three_vectors();
  cSignal& a = doc.collSignals.Item("A");
  // These three values belong to the signal's entry in the ORDER list. They are set to something
  // other than the usual so that a rename which built a fresh signal would lose them visibly.
  a.Polarity = 1;
  a.Spacing = 2;
  a.Comment = "/* reset */";
  wavedoc::cSignals d = design();
  d.Item("A").Displayed = true;
  d.AddBus("DATA", "D1,D0");
  ASSERT_EQ(RenameSignal(doc, d, "A", "B"), "");
  ASSERT_EQ(RenameSignal(doc, d, "Q", "DATA"), "");
  const cSignal& b = doc.collSignals.Item("B");
  EXPECT_EQ(b.Polarity, 1);
  EXPECT_EQ(b.Spacing, 2);
  EXPECT_EQ(b.Comment, "/* reset */");
  EXPECT_EQ(letters(b), "1HL");
  // The members take their names from the design's DATA, so the second, counted from 1, is now D0
  // instead of Q0.
  EXPECT_EQ(doc.collSignals.Item("DATA").BusMembers.Item(2).Name, "D0");
  EXPECT_FALSE(d.Item("A").Displayed);  // offered again by Add Signal
  EXPECT_TRUE(d.Item("B").Displayed);
  const std::string text = wavedoc::WriteSIText(doc, d);
  // Polarity 1 is written as "!" before the name and spacing 2 as "%2", with the comment ending
  // the line.
  EXPECT_NE(text.find("ORDER: !B, %2,   /* reset */\n       DATA; \n"), std::string::npos) << text;
  Document back;
  ASSERT_EQ(wavedoc::ReadSIText(back, d, "x.si", text).outcome, wavedoc::ReadOutcome::Read);
  // Writing the document read back must give the same text, so anything the reader drops or
  // changes in a renamed signal shows up here.
  EXPECT_EQ(wavedoc::WriteSIText(back, d), text);
}

TEST(SignalCommands, BusMembersToggle) {
  Document doc = three_vectors();
  cSignal& q = doc.collSignals.Item("Q");
  // The bus row and its member rows are shown in turn, never together. The result says whether
  // there was anything to switch: a signal without members gives false.
  EXPECT_TRUE(ToggleBusMembers(q));
  EXPECT_FALSE(q.Displayed);
  EXPECT_TRUE(q.BusMembers.Item(1).Displayed);
  EXPECT_TRUE(ToggleBusMembers(q));
  EXPECT_TRUE(q.Displayed);
  EXPECT_FALSE(q.BusMembers.Item(2).Displayed);
  EXPECT_FALSE(ToggleBusMembers(doc.collSignals.Item("A")));
}

TEST(SignalCommands, BusValues) {
  // The first member is the highest bit, so 1011 is 11. Hex and octal are filled to the width of
  // the bus, decimal is not. H and L count as 1 and 0, but as tested letters they turn drive off.
  // A single X leaves the bus without a value. Forty ones give ten F digits, more than 32 bits can
  // hold.
  const struct {
    const char* letters;
    int base;
    std::optional<std::string> text;
    bool drive;
  } entries[] = {{"1011", 16, "0B", true},
                 {"1011", 8, "013", true},
                 {"1011", 10, "11", true},
                 {"HLHH", 16, "0B", false},
                 {"1X11", 16, std::nullopt, false},
                 {"1111111111111111111111111111111111111111", 16, "FFFFFFFFFF", true}};
  for (const auto& e : entries) {
    SCOPED_TRACE(e.letters);
    Document doc;
    doc.nVectors = 1;
    std::string members;
    for (std::size_t i = 0; i < std::string(e.letters).size(); ++i)
      members += (i ? ",M" : "M") + std::to_string(i);
    cSignal& bus = doc.collSignals.AddBus("Q", members);
    doc.FillCells(bus, '0');
    doc.SetBusValue(bus, 0, e.letters);
    // Vector 1 here is cell 0 of the line above: the entry counts vectors from 1, SetBusValue from
    // 0.
    const BusEntry entry = BusValueEntry(bus, 1, e.base);
    EXPECT_EQ(entry.text, e.text);
    EXPECT_EQ(entry.drive, e.drive);
  }
  // Sixteen F digits fill all 64 bits; a seventeenth digit overflows and gives no value rather
  // than a cut-off one. Digits outside the base and negative numbers are refused. Unlike a vector
  // count, empty text is not taken as 0.
  const struct {
    const char* text;
    int base;
    std::optional<std::uint64_t> value;
  } parses[] = {{"0B", 16, 11},
                {"013", 8, 11},
                {"11", 10, 11},
                {"2.5", 10, 2},
                {"FFFFFFFFFFFFFFFF", 16, ~0ULL},
                {"10000000000000000", 16, std::nullopt},
                {"G", 16, std::nullopt},
                {"8", 8, std::nullopt},
                {"-1", 10, std::nullopt},
                {"", 10, std::nullopt}};
  for (const auto& p : parses) {
    SCOPED_TRACE(p.text);
    EXPECT_EQ(ParseBusValue(p.text, p.base), p.value);
  }
  // 5 into four members as tested letters; Actual stays. 40 members take 40 bits.
  Document doc;
  doc.nVectors = 2;
  cSignal& bus = doc.collSignals.AddBus("Q", "Q3,Q2,Q1,Q0");
  doc.FillCells(bus, 'X');
  // 5 is 0101 in four bits. With drive off, 0 is written as L and 1 as H, from the highest member
  // down. The second vector is cell 1 of each member.
  WriteBusValue(bus, 2, 5, false);
  std::string expected, actual;
  for (const cSignal& m : bus.BusMembers) {
    expected += m.Vector[1].Expected.ch();
    actual += m.Vector[1].Actual.ch();
  }
  EXPECT_EQ(expected, "LHLH");
  EXPECT_EQ(actual, "XXXX");
  std::string members;
  // Builds W39 down to W0, highest bit first, with no comma after the last name.
  for (int i = 39; i >= 0; --i) {
    members += 'W';
    members += std::to_string(i);
    if (i) members += ',';
  }
  cSignal& wide = doc.collSignals.AddBus("W", members);
  doc.FillCells(wide, '0');
  // The constant must be 64 bits wide, as bit 39 does not fit an int. Bits 39 and 0 land in the
  // first and the fortieth member; the twentieth, W20, stays 0. A value cut to 32 bits would lose
  // the first.
  WriteBusValue(wide, 1, (1ULL << 39) | 1ULL, true);
  EXPECT_EQ(wide.BusMembers.Item(1).Vector[0].Expected.ch(), '1');
  EXPECT_EQ(wide.BusMembers.Item(20).Vector[0].Expected.ch(), '0');
  EXPECT_EQ(wide.BusMembers.Item(40).Vector[0].Expected.ch(), '1');
}

}  // namespace signal_commands_test
}  // namespace drom::waveview
