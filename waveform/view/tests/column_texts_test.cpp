// The texts of the name and value columns, the ruler's selection steps and the drag
// swaps of the name column, as tables.
#include "waveform/view/column_texts.hpp"
#include "tests/support/numbered_name.hpp"

#include <gtest/gtest.h>

namespace drom::waveview {
namespace column_texts_test {

using wavedoc::cSignal;
using wavedoc::Document;

// Signals A, !B and the bus DATA of D0..D2, then C.
Document sample(bool members_shown) {
  Document doc;
  doc.nVectors = 2;
  doc.collSignals.Add("A", true);
  doc.collSignals.Add("!B", true);
  cSignal& bus = doc.collSignals.AddBus("DATA", "D0,D1,D2");
  bus.Displayed = !members_shown;
  for (cSignal& m : bus.BusMembers) m.Displayed = members_shown;
  doc.collSignals.Add("C", true);
  for (cSignal& s : doc.collSignals) doc.FillCells(s, '0');
  return doc;
}

std::vector<std::string> names(const wavedoc::cSignals& signals) {
  std::vector<std::string> out;
  for (const DisplayRow& row : DisplayRows(signals)) out.push_back(NameRowText(row).text);
  return out;
}

TEST(ColumnTexts, NameRows) {
  Document doc = sample(false);
  EXPECT_EQ(names(doc.collSignals), (std::vector<std::string>{"A", "!B", "DATA[D0..D2]", "C"}));
  const auto rows = DisplayRows(doc.collSignals);
  EXPECT_EQ(NameRowText(rows[2]).left, 20);
  EXPECT_EQ(NameRowText(rows[1]).left, 100);
  EXPECT_EQ(rows[2].entry(), "DATA");  // a plain name: no character is cut
  Document shown = sample(true);
  EXPECT_EQ(names(shown.collSignals), (std::vector<std::string>{"A", "!B", "D0", "D1", "D2", "C"}));
  EXPECT_EQ(DisplayRows(shown.collSignals)[3].entry(), "DATA|D1");
}

TEST(ColumnTexts, BusValues) {
  const struct {
    const char* letters;
    int base;
    const char* text;
  } cases[] = {
      {"1011", 16, "0Bh"},
      {"1011", 8, "013o"},
      {"1011", 10, " 11 "},
      {"HLHH", 16, "0Bh"},
      {"HLHH", 10, " 11 "},
      {"1L11", 16, "-"},
      {"10X1", 16, "-"},
      {"10Z1", 8, "-"},
      {"1*11", 16, "-"},
      {"1C11", 16, "-"},
      {"0000", 16, "00h"},
      {"0000", 8, "000o"},
      {"1010", 16, "0Ah"},
      {"1000", 8, "010o"},
      {"11111111", 16, "FFh"},
      // 16 members and more: 64-bit values.
      {"1111111111111111", 16, "FFFFh"},
      {"1111111111111111", 10, " 65535 "},
      {"10000000000000000000000000000000000000000000000000000000000000001", 16, "-"},  // 65 members
      {"1000000000000000000000000000000000000000000000000000000000000001", 16, "8000000000000001h"},
      {"1111111111111111111111111111111111111111111111111111111111111111", 10, " 18446744073709551615 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.letters);
    Document doc;
    doc.nVectors = 1;
    std::string members;
    const std::string letters = c.letters;
    for (std::size_t i = 0; i < letters.size(); ++i) {
      if (i) members += ',';
      members += test_support::numbered("M", static_cast<long long>(i));
    }
    cSignal& bus = doc.collSignals.AddBus("Q", members);
    bus.Displayed = true;
    doc.FillCells(bus, '0');
    doc.SetBusValue(bus, 0, letters);
    EXPECT_EQ(ValueText(DisplayRows(doc.collSignals)[0], 1, c.base), c.text);
  }
}

TEST(ColumnTexts, SignalValuesAndNoVectors) {
  Document doc = sample(true);
  doc.SetValue(doc.collSignals.Item("A"), 1, 'h');
  const auto rows = DisplayRows(doc.collSignals);
  EXPECT_EQ(ValueText(rows[0], 2, 16), "H");
  EXPECT_EQ(ValueText(rows[3], 1, 16), "0");
  Document empty = sample(false);
  for (cSignal& s : empty.collSignals) {
    s.Vector.clear();
    for (cSignal& m : s.BusMembers) m.Vector.clear();
  }
  for (const DisplayRow& row : DisplayRows(empty.collSignals)) EXPECT_EQ(ValueText(row, 1, 16), "");
}

TEST(ColumnTexts, RulerPresses) {
  const struct {
    int selected, shown, press, vectors;
    int want_selected, want_shown;
  } cases[] = {
      {-1, 1, 3, 5, 3, 3},   // select
      {3, 3, 3, 5, -1, 1},   // the same vector again: deselect, values of vector 1
      {2, 2, 5, 5, 5, 5},    // move
      {2, 2, 6, 5, -1, 2},   // past the last vector: nothing selected, values stay
      {-1, 1, 1, 0, -1, 1},  // no vectors
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.selected << " " << c.press);
    const VectorSelection s = PressRuler({c.selected, c.shown}, c.press, c.vectors);
    EXPECT_EQ(s.selected, c.want_selected);
    EXPECT_EQ(s.shown, c.want_shown);
  }
}

std::vector<std::string> order(const wavedoc::cSignals& signals) {
  std::vector<std::string> out;
  for (const cSignal& s : signals) out.push_back(s.Name);
  return out;
}

TEST(ColumnTexts, DragSwaps) {
  const struct {
    bool members_shown;
    int selected, target;
    std::vector<std::string> order;
    int now_selected;
    bool message;
  } cases[] = {
      {false, 1, 2, {"B", "A", "DATA", "C"}, 2, false},  // A down over !B
      {false, 1, 4, {"C", "B", "DATA", "A"}, 4, false},  // a fast move exchanges only the two
      {false, 3, 1, {"DATA", "B", "A", "C"}, 1, false},  // a bus row moves as a whole
      {true, 1, 4, {"DATA", "B", "A", "C"}, 5, false},   // onto a member row: A lands on row 5
      {true, 4, 1, {"A", "B", "DATA", "C"}, 4, true},    // a member cannot be dragged
      {false, 2, 2, {"A", "B", "DATA", "C"}, 2, false},  // the same row: nothing
      {false, 1, 5, {"A", "B", "DATA", "C"}, 1, false},  // below the last row: nothing
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.members_shown << " " << c.selected << "->" << c.target);
    Document doc = sample(c.members_shown);
    const DragStep step = DragName(doc.collSignals, DisplayRows(doc.collSignals), c.selected, c.target);
    EXPECT_EQ(order(doc.collSignals), c.order);
    EXPECT_EQ(step.selected, c.now_selected);
    EXPECT_EQ(step.message.empty(), !c.message);
  }
}

}  // namespace column_texts_test
}  // namespace drom::waveview
