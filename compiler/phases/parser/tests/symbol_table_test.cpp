/*
 * Exercises the parser's symbol store, the interning of texts, and the rules that split and order
 * symbol names. Symbols are created in and looked up from the current group, but their indexes run
 * through the whole table, so an index alone identifies a symbol. Problems with names do not stop
 * the store: it queues a message and still returns a usable index, which is why many tests check
 * the index and the queue together. The closing tests need no table and call the interning and
 * naming functions directly.
 */
#include "compiler/phases/parser/symbol_table.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "compiler/phases/parser/tests/parser_test_support.hpp"

namespace drom::parser {
namespace symbol_table_test {

using testing::CapturedOutput;

class SymbolTableTest : public ::testing::Test {
 protected:
  CapturedOutput out;
  ParserMessages messages{out.stream()};
  SymbolTable table{messages};

  // Symbols go into the current group, so one has to exist before the first find_or_create. The
  // fixture is built anew for each test, so indexes start at 0 again and a second group gets id 1.
  void SetUp() override { table.new_group("no_name"); }

  std::vector<int> queued_codes() const {
    std::vector<int> codes;
    for (const QueuedMessage& m : messages.queued()) codes.push_back(m.code);
    return codes;
  }
};

// Extensions are folded to lower case when stored and when looked up, so D and d meet in one
// record. The name without an extension is a separate symbol and is not created along the way.
TEST_F(SymbolTableTest, ExtensionsAreOneSymbolInAnyCase) {
  const int q_upper = table.find_or_create("Q", "D");
  const int q_lower = table.find_or_create("Q", "d");
  EXPECT_EQ(q_upper, q_lower);
  EXPECT_EQ(table.symbol(q_upper).ext, "d");
  EXPECT_EQ(table.find("Q", "D"), q_upper);
  EXPECT_EQ(table.find("Q"), -1) << "the plain variable is another symbol";
  EXPECT_EQ(table.current_group().count, 1);
}

TEST_F(SymbolTableTest, NamesAreCaseSensitive) {
  const int lower = table.find_or_create("a");
  const int upper = table.find_or_create("A");
  EXPECT_NE(lower, upper);
  EXPECT_EQ(table.current_group().count, 2);
}

TEST_F(SymbolTableTest, NewExtensionRecordTakesFromTheFirstRecordOfTheName) {
  struct Case {
    std::uint8_t first_type;
    std::uint8_t expected_type;
  };
  // Pin and node types turn into their extension types, whether the first record is the plain
  // variable or already an extension. The other types tested give an intermediate.
  const Case cases[] = {{kPinVariable, kPinExtension},   {kPinExtension, kPinExtension},
                        {kNodeVariable, kNodeExtension}, {kNodeExtension, kNodeExtension},
                        {kIntermediate, kIntermediate},  {kFieldVariable, kIntermediate},
                        {kUserFunction, kIntermediate}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.first_type));
    // A fresh name for each case makes the plain record the first of its name, the one the
    // extension record takes its pin, type and flag from.
    const std::string name = "s" + std::to_string(n++);
    const int plain = table.find_or_create(name, "", true);
    table.symbol(plain).type = c.first_type;
    table.symbol(plain).pin = 2;
    table.symbol(plain).flags = kDpol | kLhsv | 3;
    const int oe = table.find_or_create(name, "OE");
    EXPECT_NE(oe, plain);
    EXPECT_EQ(table.symbol(oe).type, c.expected_type);
    EXPECT_EQ(table.symbol(oe).pin, 2);
    EXPECT_EQ(table.symbol(oe).flags, kDpol) << "only dpol is copied";
  }
  EXPECT_TRUE(messages.queued().empty());
}

// The third argument marks a declaration. Declaring an existing symbol queues kAlreadyDeclared but
// still returns the first index, so the caller can go on. The message shows the extension as
// stored: declaring Q.D after Q.d reports "Q.d".
TEST_F(SymbolTableTest, DeclaringTwiceIsReported) {
  const int a = table.find_or_create("A", "", true);
  EXPECT_EQ(table.find_or_create("A", "", false), a) << "a use finds it silently";
  EXPECT_TRUE(messages.queued().empty());
  EXPECT_EQ(table.find_or_create("A", "", true), a);
  const int q = table.find_or_create("Q", "d", true);
  EXPECT_EQ(table.find_or_create("Q", "D", true), q);
  ASSERT_EQ(messages.queued().size(), 2u);
  EXPECT_EQ(messages.queued()[0].item, "A");
  EXPECT_EQ(messages.queued()[1].item, "Q.d");
  EXPECT_EQ(queued_codes(), (std::vector<int>{kAlreadyDeclared, kAlreadyDeclared}));
}

// A type given to find is a further condition: a symbol of that name with another type counts as
// not found.
TEST_F(SymbolTableTest, TypedFind) {
  const int a = table.find_or_create("A");
  table.symbol(a).type = kPinVariable;
  EXPECT_EQ(table.find("A", "", kPinVariable), a);
  EXPECT_EQ(table.find("A", "", kNodeVariable), -1);
}

TEST_F(SymbolTableTest, LongNamesAndExtensionsAreReportedNotCut) {
  const std::string longest(kMaxNameLength, 'n');
  const std::string too_long = longest + "x";
  table.find_or_create(longest, "abcdefghi");
  EXPECT_TRUE(messages.queued().empty()) << "31 and 9 characters fit";
  // The name has 32 characters and the extension 10, one over each limit, so two errors are
  // queued, the name's first. Both texts are still stored whole.
  const int s = table.find_or_create(too_long, "abcdefghij");
  EXPECT_EQ(table.symbol(s).name, too_long);
  EXPECT_EQ(table.symbol(s).ext, "abcdefghij");
  EXPECT_EQ(queued_codes(), (std::vector<int>{kNameTooLong, kExtensionTooLong}));
  EXPECT_EQ(messages.queued()[0].item, too_long);
  EXPECT_EQ(messages.queued()[1].item, too_long + ".abcdefghij");
  EXPECT_NE(table.find(too_long, "abcdefghij"), table.find(longest, "abcdefghi"));
  // This name shares its first 31 characters with too_long, so a store that cut names would
  // wrongly find it.
  EXPECT_EQ(table.find(longest + "y", "abcdefghij"), -1) << "names differing after 31 characters stay apart";
  EXPECT_EQ(messages.error_count(), 2);
}

// The same name in two groups makes two symbols. Each group counts its own, while symbol_count()
// covers both, and find() sees the current group only, so A is not found right after new_group().
TEST_F(SymbolTableTest, GroupsHaveSeparateTables) {
  const int first = table.find_or_create("A");
  Group& second = table.new_group("second");
  EXPECT_EQ(second.id, 1);
  EXPECT_EQ(&table.current_group(), &second);
  EXPECT_EQ(table.find("A"), -1);
  const int other = table.find_or_create("A");
  EXPECT_NE(first, other);
  EXPECT_EQ(table.symbol(other).group, 1);
  EXPECT_EQ(table.groups().front().count, 1);
  EXPECT_EQ(second.count, 1);
  EXPECT_EQ(table.symbol_count(), 2);
  EXPECT_EQ(table.find_group_by_name("second"), &second);
  EXPECT_EQ(table.find_group_by_name("no_name"), &table.groups().front());
  EXPECT_EQ(table.find_group_by_name("third"), nullptr);
  second.loaded_device = "syn16a";
  EXPECT_EQ(table.find_group_by_device("syn16a"), &second);
  // The first group was given no device, and an empty device name must not match it.
  EXPECT_EQ(table.find_group_by_device(""), nullptr);
}

// A missing item gives null, while an item with empty text is present and gives an empty string.
// Callers can tell "not written" from "written empty".
TEST_F(SymbolTableTest, HeaderItems) {
  Group& group = table.current_group();
  EXPECT_EQ(group.header_item(kPartno), nullptr);
  group.add_header_item(kPartno, "P1");
  group.add_header_item(kDate, "");
  ASSERT_NE(group.header_item(kPartno), nullptr);
  EXPECT_EQ(group.header_item(kPartno)->text, "P1");
  ASSERT_NE(group.header_item(kDate), nullptr);
  EXPECT_EQ(group.header_item(kDate)->text, "");
  EXPECT_EQ(group.header_items.size(), 2u);
}

TEST_F(SymbolTableTest, PinsCompareAsWholeNumbers) {
  const int a = table.find_or_create("A");
  table.symbol(a).type = kPinVariable;
  table.symbol(a).pin = 2;
  const int b = table.find_or_create("B");
  table.symbol(b).type = kNodeVariable;
  // 258 is 256 + 2 and 514 is 2 * 256 + 2, so a comparison of the low 8 bits alone would take both
  // for pin 2.
  table.symbol(b).pin = 258;  // low 8 bits are 2 as well
  const int b_oe = table.find_or_create("B", "oe");
  EXPECT_EQ(table.symbol(b_oe).pin, 258);
  EXPECT_EQ(table.find_pin(2), a);
  // B.oe carries pin 258 too, but the search gives the variable itself.
  EXPECT_EQ(table.find_pin(258), b);
  EXPECT_EQ(table.find_pin(514), -1);
  EXPECT_EQ(table.find_pin(0), -1);
}

// The store of a parse: every symbol keeps the index it was created with (which tokens
// hold), a repeated (name, extension) gives the first index back, and a symbol stays in
// place, with its equation, while thousands of others are created after it.
TEST_F(SymbolTableTest, SymbolsKeepTheirIndexAndPlaceWhileTheStoreGrows) {
  struct Step {
    const char* name;
    const char* ext;
    int expected;  // the index find_or_create gives
  };
  const Step steps[] = {
      {"a", "", 0}, {"b", "", 1}, {"a", "d", 2}, {"a", "", 0}, {"A", "", 3}, {"a", "D", 2}, {"b", "oe", 4},
  };
  // Created before the steps run, so the first step already finds index 0 instead of making it.
  const int a = table.find_or_create("a");
  Symbol& first = table.symbol(a);
  first.equation.push_back(Token{.code = kWord, .text = "kept"});
  const Symbol* const first_at = &first;
  for (const Step& step : steps) {
    SCOPED_TRACE(std::string(step.name) + "." + step.ext);
    EXPECT_EQ(table.find_or_create(step.name, step.ext), step.expected);
  }
  // Enough symbols after it to make any contiguous store move its contents several times.
  for (int i = 0; i < 5000; ++i) table.find_or_create("n" + std::to_string(i));
  EXPECT_EQ(&table.symbol(a), first_at) << "a symbol never moves";
  ASSERT_EQ(first.equation.size(), 1u);
  EXPECT_EQ(first.equation.front().text, "kept");
  EXPECT_EQ(first.name, "a");
  // The steps leave five distinct symbols, indexes 0 to 4, since a.D is a.d again. The 5000 that
  // follow take 5 to 5004, so n4999 has index 5004.
  EXPECT_EQ(table.symbol_count(), 5005);
  EXPECT_EQ(table.current_group().count, 5005);
  const std::vector<int>& order = table.current_group().symbols;
  ASSERT_EQ(order.size(), 5005u);
  for (std::size_t i = 0; i < order.size(); ++i) ASSERT_EQ(order[i], static_cast<int>(i)) << "creation order";
  for (const Step& step : steps) EXPECT_EQ(table.find(step.name, step.ext), step.expected);
  EXPECT_EQ(table.find("n4999"), 5004);
  EXPECT_TRUE(messages.queued().empty());
}

// Equal texts give the same pointer, so they can be compared by address. The second "abc" is built
// at run time to have a buffer of its own. An empty text gives null and is not stored, hence a
// size of 2. A text of 254 characters is accepted; 255 is a fatal error.
TEST(InternedTextsTest, EqualTextsShareOneCopy) {
  CapturedOutput out;
  ParserMessages messages(out.stream());
  InternedTexts texts(messages);
  const std::string* a = texts.intern("abc");
  const std::string* b = texts.intern(std::string("ab") + "c");
  EXPECT_EQ(a, b);
  EXPECT_NE(texts.intern("abd"), a);
  EXPECT_EQ(*a, "abc");
  EXPECT_EQ(texts.intern(""), nullptr);
  EXPECT_EQ(texts.size(), 2u);
  EXPECT_NE(texts.intern(std::string(254, 't')), nullptr);
  EXPECT_THROW(texts.intern(std::string(255, 't')), common::FatalError);
}

TEST(SymbolNamesTest, IndexAndStem) {
  struct Case {
    const char* name;
    long index;
    const char* stem;
  };
  // A "$demorg" ending is dropped first, then the digits at the very end form the index: b9x3
  // gives 3 and stem b9x. No digits there give -1, and a number too large stops at 2147483647.
  const Case cases[] = {
      {"A12", 12, "A"}, {"A", -1, "A"},  {"q0$demorg", 0, "q"}, {"x$demorg", -1, "x"},
      {"12", 12, ""},   {"A01", 1, "A"}, {"b9x3", 3, "b9x"},    {"n99999999999", 2147483647, "n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(name_index(c.name), c.index);
    EXPECT_EQ(name_stem(c.name), c.stem);
  }
}

TEST(SymbolNamesTest, FileOrder) {
  // Numbers at the end compare by value, so A2 comes before A10, and A1 before A01 where the
  // values are equal. The two longest numbers both exceed the largest index name_index gives, so
  // that index could not order them. Capitals come before small letters.
  const std::vector<std::pair<const char*, const char*>> sorted = {{"A", ""},
                                                                   {"A", "d"},
                                                                   {"A", "oe"},
                                                                   {"A1", ""},
                                                                   {"A01", ""},
                                                                   {"A2", ""},
                                                                   {"A10", ""},
                                                                   {"A10", "ar"},
                                                                   {"A99999999999999999999", ""},
                                                                   {"A100000000000000000000", ""},
                                                                   {"B", ""},
                                                                   {"B1$demorg", ""},
                                                                   {"B2", ""},
                                                                   {"a", ""}};
  std::vector<Symbol> symbols;
  for (const auto& [name, ext] : sorted) {
    Symbol s;
    s.name = name;
    s.ext = ext;
    symbols.push_back(s);
  }
  // The input is reversed and the sort is stable, so two entries that compared as equal would come
  // out in the wrong order. The test thus also demands a strict order between neighbours such as
  // A1 and A01.
  std::vector<Symbol> shuffled(symbols.rbegin(), symbols.rend());
  std::stable_sort(shuffled.begin(), shuffled.end(), symbol_order_less);
  for (std::size_t i = 0; i < symbols.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(shuffled[i].name, symbols[i].name);
    EXPECT_EQ(shuffled[i].ext, symbols[i].ext);
  }
  EXPECT_LT(compare_names("A9", "A10"), 0) << "both indexed: by number";
  // A9x does not end in a digit, so the texts decide, and "1" comes before "9".
  EXPECT_LT(compare_names("A10", "A9x"), 0) << "without a number on both sides: as text";
  EXPECT_LT(compare_extensions("z", "ab"), 0) << "one-letter extensions before longer ones";
}

}  // namespace symbol_table_test
}  // namespace drom::parser
