/*
 * Checks which names a design's declarations put into the symbol table, which right sides are
 * reported instead, and how lookups place a name. The first two tests load a whole text through
 * one helper that gathers names and messages together, so a case can demand one and rule out the
 * other. The last test fills a table by hand.
 */
#include "ide/editor/symbol_table.hpp"

#include <gtest/gtest.h>

namespace drom::ide {
namespace symbol_table_test {

using Names = std::vector<std::string>;

struct Scan {
  Names names;
  std::vector<std::string> messages;
};

Scan scan(const std::string& text) {
  SymbolTable table;
  Scan result;
  // The callback writes into the local result while load runs; the names are fetched only
  // afterwards, when the table is full.
  table.load(text, [&](const std::string& message) { result.messages.push_back(message); });
  result.names = table.names();
  return result;
}

TEST(SymbolTable, DeclarationsGiveTheirNames) {
  // Names come back sorted as text, whatever the order of declaration: [d3..0] gives d0 to d3,
  // while d10 stands before d9 because '1' sorts below '9'. Names differing only in case count as
  // one, and the first spelling stays.
  const struct {
    const char* text;
    Names names;
  } cases[] = {
      {"PIN 2 = !oe;", {"oe"}},
      {"PIN 2 = !oe.d;", {"oe"}},
      {"PINNODE 25 = q0;", {"q0"}},
      {"FIELD addr = [a0..3];", {"a0", "a1", "a2", "a3", "addr"}},
      {"PIN [2,3,4] = [a, b ,c];", {"a", "b", "c"}},
      {"PIN [2..5] = [d3..0];", {"d0", "d1", "d2", "d3"}},
      {"PIN [2..3] = [d9..d10];", {"d10", "d9"}},
      {"NODE [x];", {}},
      {"/* PIN 7 = old; */ PIN 8 = new;", {"new"}},
      {"PIN 1 = a; /* first */ x /* PIN 7 = old; */", {"a"}},
      {"pin 1 = low;\r\nNode = n1;\nPIN 3 = last;", {"last", "low", "n1"}},
      {"spin = a & b;", {"a & b"}},
      {"PIN 1 = Clk;\nPIN 2 = CLK;\nPIN 3 = clk;", {"Clk"}},
      {"PIN 1 = c;\nPIN 2 = a;\nPIN 3 = b;\nPIN 4 = d;", {"a", "b", "c", "d"}},
      {"PIN [1..3] = [a100..102];", {"a100", "a101", "a102"}},
      {"PIN 1 = a;\n/* open comment PIN 2 = b;", {"a"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const Scan result = scan(c.text);
    EXPECT_EQ(result.names, c.names);
    EXPECT_TRUE(result.messages.empty());
  }
}

TEST(SymbolTable, RightSidesWithoutNamesAreReported) {
  const struct {
    const char* text;
    const char* declared;
  } cases[] = {
      {"PIN 3 = [x];", "[x]"},
      {"PIN 3 = [a,b;", "[a,b"},
      {"PIN [1..9] = [a0..999999999];", "[a0..999999999]"},
      {"PIN 1 = [a0..99999999999999999999999999];", "[a0..99999999999999999999999999]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const Scan result = scan(c.text);
    EXPECT_TRUE(result.names.empty());
    // Exactly one message is expected, quoting the right side without its semicolon. A refused
    // range adds none of its names, not even the first.
    EXPECT_EQ(result.messages, std::vector<std::string>{symbol_syntax_message(c.declared)});
  }
  EXPECT_EQ(symbol_syntax_message("[x]"),
            "Possible syntax error in symbol declaration: [x]Unable to add symbol(s) to the symbol list.");
  // The largest range still taken: 1,024 names.
  EXPECT_EQ(scan("PIN 1 = [a0..1023];").names.size(), 1024u);
  // The limit is on the count, not on the last index: 1 to 1024 is 1,024 names and passes, 0 to
  // 1024 is 1,025 and is refused.
  EXPECT_EQ(scan("PIN 1 = [a1..1024];").messages.size(), 0u);
  EXPECT_EQ(scan("PIN 1 = [a0..1024];").messages.size(), 1u);
}

TEST(SymbolTable, PositionsAndNc) {
  SymbolTable table;
  // An empty table answers 0; otherwise positions here count from 1.
  EXPECT_EQ(table.find_position("x"), 0);
  for (const char* name : {"b", "d", "f"}) table.add(name);
  EXPECT_EQ(table.find_position("D"), 2);
  // A name not in the table gets the position of the first name sorting after it: "a" gets that of
  // b, "e" that of f. A position therefore doesn't prove a name is present; contains does.
  EXPECT_EQ(table.find_position("a"), 1);
  EXPECT_EQ(table.find_position("e"), 3);
  EXPECT_FALSE(table.contains("nc"));
  table.add("nc");
  EXPECT_TRUE(table.contains("NC"));
  table.clear();
  EXPECT_TRUE(table.names().empty());
}

}  // namespace symbol_table_test
}  // namespace drom::ide
