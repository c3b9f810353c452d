/*
 * Pins down how cSignals stores, finds, reorders and renames signals, working on the collection
 * alone without a Document. Names may carry a leading "!" or a trailing "*", which end up in
 * Polarity and Bus rather than in Name. Positions count from 1, and the order tests compare all
 * names joined into one string. Failures are thrown as Failure and must leave the collection
 * usable.
 */
#include "waveform/document/signals.hpp"

#include <gtest/gtest.h>

#include <string>

namespace drom::wavedoc {
namespace signals_test {

cSignals make(std::initializer_list<const char*> names) {
  cSignals signals;
  for (const char* name : names) signals.Add(name, true);
  return signals;
}

// No separator is put between names, so single letters read well and longer ones run together: X,
// DATA, Y gives "XDATAY".
std::string order_of(const cSignals& signals) {
  std::string out;
  for (const cSignal& signal : signals) out += signal.Name;
  return out;
}

TEST(SignalsTest, AddTakesPolarityAndBusMarkFromTheName) {
  cSignals signals;
  // This reference is read again after the next Add, so the collection must keep references valid
  // while it grows.
  cSignal& reset = signals.Add("!RESET", true);
  EXPECT_EQ(reset.Name, "RESET");
  EXPECT_EQ(reset.Polarity, 1);
  // Lookups drop the "!" and "*" marks as Add does, so either spelling finds the signal.
  EXPECT_TRUE(signals.Exist("!reset"));
  EXPECT_TRUE(signals.Exist("RESET"));
  cSignal& addr = signals.Add("ADDR*", false);
  EXPECT_TRUE(addr.Bus);
  EXPECT_EQ(addr.Name, "ADDR");  // a plain name: the "*" only marks a bus on screen
  EXPECT_EQ(addr.BusMembers.count(), 0);
  EXPECT_TRUE(signals.Exist("addr*"));
  EXPECT_FALSE(reset.Bus);
  EXPECT_EQ(reset.Spacing, 0);
  EXPECT_TRUE(reset.Vector.empty());
  EXPECT_THROW(signals.Add("reset", true), Failure);
  EXPECT_EQ(signals.count(), 2);
}

TEST(SignalsTest, LookupsIgnoreCaseButPositionDoesNot) {
  cSignals signals = make({"CLK", "OE"});
  EXPECT_EQ(signals.Item("clk").Name, "CLK");
  EXPECT_TRUE(signals.Exist("clk"));
  // Position is the case-sensitive lookup; 0 means not found, which cannot clash with a real
  // position since those start at 1.
  EXPECT_EQ(signals.Position("clk"), 0);
  EXPECT_EQ(signals.Position("OE"), 2);
  EXPECT_FALSE(signals.Exist("x"));
  EXPECT_THROW(signals.Item("x"), Failure);
  EXPECT_THROW(signals.Item(3), Failure);
  EXPECT_THROW(signals.Item(0), Failure);
  EXPECT_THROW(signals.Remove("x"), Failure);
  // The throw itself is asserted above; this block checks only the error number, and would pass
  // silently if nothing were thrown.
  try {
    signals.Item("x");
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.number(), kErrMissingEntry);
  }
  signals.Remove("clk");
  EXPECT_EQ(order_of(signals), "OE");
}

TEST(SignalsTest, SwapAndMove) {
  struct Case {
    const char* operation;
    int a;
    int b;
    const char* expected;
  };
  // Move puts the signal in front of the one now at the target: 1 to 3 sets A before C, giving
  // BACD, and 1 to 2 changes nothing. Count + 1, here 5, means the end for both operations, while
  // 0 and 6 are out of range and leave the order as it was.
  const Case cases[] = {
      {"swap", 4, 1, "DBCA"}, {"swap", 1, 4, "DBCA"}, {"swap", 2, 4, "ADCB"}, {"swap", 3, 3, "ABCD"},
      {"swap", 0, 2, "ABCD"}, {"swap", 2, 6, "ABCD"}, {"swap", 2, 5, "ACDB"},  // count + 1: to the end
      {"move", 1, 3, "BACD"}, {"move", 3, 1, "CABD"}, {"move", 4, 4, "ABCD"}, {"move", 1, 5, "BCDA"},
      {"move", 1, 2, "ABCD"}, {"move", 4, 1, "DABC"}, {"move", 0, 1, "ABCD"}, {"move", 1, 6, "ABCD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.operation) + " " + std::to_string(c.a) + " " + std::to_string(c.b));
    cSignals signals = make({"A", "B", "C", "D"});
    if (std::string(c.operation) == "swap")
      signals.Swap(c.a, c.b);
    else
      signals.Move(c.a, c.b);
    EXPECT_EQ(order_of(signals), c.expected);
  }
}

TEST(SignalsTest, RenameKeepsPlaceCellsAndMembers) {
  cSignals signals = make({"A", "B"});
  // A cell is built as Expected, then Actual, so 'H' is the Actual letter checked below.
  signals.Item("B").Vector.push_back({Letter::FromChar('1'), Letter::FromChar('H')});
  signals.Rename("B", "!Z");
  EXPECT_EQ(order_of(signals), "AZ");
  EXPECT_EQ(signals.Item(2).Polarity, 1);
  ASSERT_EQ(signals.Item(2).Vector.size(), 1u);
  EXPECT_EQ(signals.Item(2).Vector[0].Actual, "H");

  cSignals buses = make({"X"});
  cSignal& addr = buses.Add("ADDR*", true);
  for (const char* name : {"ADDR1", "ADDR0"}) {
    cSignal& member = addr.BusMembers.Add(name, true);
    // name[4] is the digit after "ADDR", so each member's cell tells which member it came from
    // once the names have changed.
    member.Vector.push_back({Letter::FromChar(name[4]), Letter::FromChar(name[4])});
  }
  buses.Add("Y", true);
  // Renaming a bus carries over to its members: the "ADDR" part is replaced and the rest kept, so
  // ADDR1 becomes DATA1 with its cells intact.
  buses.Rename("ADDR", "DATA");
  EXPECT_EQ(order_of(buses), "XDATAY");
  const cSignal& data = buses.Item(2);
  EXPECT_TRUE(data.Bus);
  ASSERT_EQ(data.BusMembers.count(), 2);
  EXPECT_EQ(data.BusMembers.Item(1).Name, "DATA1");
  EXPECT_EQ(data.BusMembers.Item(2).Name, "DATA0");
  EXPECT_EQ(data.BusMembers.Item(1).Vector[0].Expected, "1");
  // A change of letter case only is a rename, too; another name present is refused.
  buses.Rename("x", "x");
  EXPECT_EQ(buses.Item(1).Name, "x");
  EXPECT_THROW(buses.Rename("x", "Y"), Failure);
}

TEST(SignalsTest, AddBusSplitsTheMemberList) {
  cSignals list;
  cSignal& d = list.AddBus("D", "D1, D0");
  EXPECT_TRUE(d.Bus);
  EXPECT_FALSE(d.Displayed);
  ASSERT_EQ(d.BusMembers.count(), 2);
  EXPECT_EQ(d.BusMembers.Item(1).Name, "D1");
  EXPECT_EQ(d.BusMembers.Item(2).Name, "D0");
  EXPECT_FALSE(d.BusMembers.Item(1).Displayed);
  // Blanks around the commas are dropped, and each member takes its own polarity from its "!".
  cSignal& f = list.AddBus("!F", "A2,!A1 , A0");
  EXPECT_EQ(f.Polarity, 1);
  EXPECT_EQ(f.BusMembers.Item(2).Name, "A1");
  EXPECT_EQ(f.BusMembers.Item(2).Polarity, 1);
  EXPECT_THROW(list.AddBus("d", "x"), Failure);
}

}  // namespace signals_test
}  // namespace drom::wavedoc
