// The text helpers, the name table and NameList, the log channels and the path helpers.
#include "fitters/small/text_helpers.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "fitters/small/fitter_paths.hpp"
#include "fitters/small/log.hpp"
#include "fitters/small/name_list.hpp"
#include "fitters/small/name_table.hpp"

namespace drom::small {
namespace text_helpers_test {

// Pins down small utilities by exact results, mostly as independent value checks on free
// functions. The list, table and log tests instead run a sequence on one object, where every step
// acts on the state the last one left: the list's cursor, the table's fill, the log's open files
// and debug switch. Their order of calls is therefore part of what is tested. The comparison rows
// below record equality alone, so the sign of an unequal result stays open.
TEST(TextHelpers, CaseInsensitiveComparisons) {
  struct Case {
    const char* a;
    const char* b;
    std::size_t n;
    bool equal;
  } cases[] = {
      {"-ORCAD", "-o", 2, true},    {"-h", "-h3", 3, false},        {"-HELP", "-h", 2, true},
      {"-out", "-orcad", 4, false}, {"-Strategy", "-str", 4, true}, {"", "", 3, true},
      {"abc", "ABD", 2, true},      {"abc", "ABD", 3, false},       {"-7100", "-7100", 5, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " " + c.b);
    EXPECT_EQ(StrNCaseCmp(c.a, c.b, c.n) == 0, c.equal);
  }
  EXPECT_EQ(StrCaseCmp("Design.TT2", "design.tt2"), 0);
  EXPECT_NE(StrCaseCmp("design", "designs"), 0);
  // The text comes first and the piece sought second: 7100AT lies inside P7100aT once case is
  // ignored, while P7100 holds no T.
  EXPECT_TRUE(StrCaseFind("P7100aT", "7100AT"));
  EXPECT_FALSE(StrCaseFind("P7100", "7100T"));
}

TEST(TextHelpers, WordsRunsAndPowers) {
  const std::string line = "  -i design";
  ASSERT_TRUE(NextWord(line, 0).has_value());
  // Leading blanks and then the word -i are passed over, so the result is index 5, the start of
  // the following word.
  EXPECT_EQ(*NextWord(line, 0), line.find("design"));
  EXPECT_FALSE(NextWord("only", 0).has_value());
  // A byte outside ASCII ends the search with no result; it does not go on to the b.
  EXPECT_FALSE(NextWord(std::string("a \xff b"), 0).has_value());

  struct Run {
    const char* text;
    std::size_t n;
    bool run;
  } runs[] = {{"---x", 3, true}, {"---x", 4, false}, {"", 4, true}, {"--", 5, true}};
  // The end of the text ends the check early, so two dashes pass for n = 5 and an empty text
  // passes for any n here; the x at the fourth place fails n = 4.
  for (const Run& r : runs) EXPECT_EQ(IsRunOf(r.text, '-', r.n), r.run) << r.text << " " << r.n;

  EXPECT_EQ(IntPower(0, 3), 0);
  EXPECT_EQ(IntPower(5, 0), 1);
  EXPECT_EQ(IntPower(3, 1), 3);
  // A negative exponent gives the base back, not a fraction or zero.
  EXPECT_EQ(IntPower(3, -2), 3);
  EXPECT_EQ(IntPower(2, 10), 1024);
  std::string chars = "ab";
  EXPECT_EQ(FillChars(chars, 4, '-'), 4u);
  EXPECT_EQ(chars, "----");
  EXPECT_TRUE(IsIdentChar('_'));
  EXPECT_FALSE(IsIdentChar('.'));
  EXPECT_STREQ(PinOrNode(44), "pin");
  EXPECT_STREQ(PinOrNode(45), "node");
}

TEST(NameListTest, MakeUniqueGivesAliasesThatClashWithNothing) {
  NameList list;
  list.Insert("a");
  list.Insert("a_0");
  list.MakeUnique(0);
  std::vector<std::string> aliases;
  for (const NameList::Entry& e : list.entries()) aliases.push_back(e.alias);
  // The first alias tried for a, a_0, is already a name in the list, so the number moves on to
  // a_1; a_0 takes a_0_0 at once.
  EXPECT_EQ(aliases, (std::vector<std::string>{"a_1", "a_0_0"}));
}

TEST(NameListTest, InsertGoesBeforeTheCursor) {
  NameList list;
  list.Insert("b");
  list.Insert("d");  // appends
  // Without the rewind the cursor would still be past the end and a would be appended after d.
  list.Rewind();
  list.Insert("a");  // before b
  list.Advance();    // past b
  list.Insert("c");  // between b and d
  std::vector<std::string> names;
  for (const NameList::Entry& e : list.entries()) names.push_back(e.name);
  EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c", "d"}));
  ASSERT_NE(list.Find("c"), nullptr);
  // A successful Find also moves the cursor onto its entry; the failed one below leaves it past
  // the end, where there is no current name.
  EXPECT_EQ(*list.CurrentName(), "c");
  EXPECT_EQ(list.Find("C"), nullptr);  // exact case
  EXPECT_EQ(list.CurrentName(), nullptr);
}

TEST(NameTableTest, HoldsItsCapacityAndFindsIgnoringCase) {
  std::optional<NameTable> table;
  EXPECT_EQ(CountNames(table ? &*table : nullptr), 0u);
  AllocNameTable(table, 3);
  for (const char* name : {"a", "B", "c"}) EXPECT_TRUE(table->Add(name));
  // The capacity is fixed at 3 by AllocNameTable: a fourth name is refused and the count stays at
  // 3.
  EXPECT_FALSE(table->Add("d"));
  EXPECT_EQ(CountNames(&*table), 3u);
  EXPECT_EQ(FindName("b", &*table), 1);
  EXPECT_EQ(FindName("d", &*table), -1);
  EXPECT_EQ(FindName("a", nullptr), -1);
}

TEST(LogTest, ChannelsChooseTheDestinations) {
  std::ostringstream out, err, report, error_file;
  Log log(out, err);
  log.log_printf(channel::kReport | channel::kConsole, "%s\n", "closed");  // no report open yet
  log.set_report(&report);
  log.set_error_file(&error_file);
  // 136 is 128 + 8: bit 8 selects the report, and bit 128 drops the message unless debug is on.
  // Below, 10 is 8 + 2, report and err, and 12 is 8 + 4, report and error file.
  log.log_printf(136, "debug %d\n", 1);  // kept back: debug is off
  log.set_debug(true);
  log.log_printf(136, "debug %d\n", 2);
  log.log_printf(10, "both\n");
  log.log_printf(12, "files\n");
  EXPECT_EQ(out.str(), "closed\n");
  EXPECT_EQ(err.str(), "both\n");
  EXPECT_EQ(report.str(), "debug 2\nboth\nfiles\n");
  EXPECT_EQ(error_file.str(), "files\n");
  const std::string long_text(5000, 'x');
  log.log_printf(1, "%s", long_text.c_str());
  // The 7 is the length of the first message with its newline; the long text must arrive uncut.
  EXPECT_EQ(out.str().size(), 7u + 5000u);
}

TEST(FitterPaths, SplitAtEitherSeparatorJoinWithSlash) {
  EXPECT_EQ(FileNamePart("C:\\pld\\x.tt2"), "x.tt2");
  EXPECT_EQ(FileNamePart("../out/x"), "x");
  EXPECT_EQ(DirectoryPart("a/b\\c.tt2"), "a/b\\");
  // The dots of a parent directory are not taken for an extension, so ReplaceExtension appends to
  // such a path instead of cutting it.
  EXPECT_FALSE(HasExtension("../out/x"));
  EXPECT_EQ(ExtensionOf("my.design.tt2"), ".tt2");
  EXPECT_EQ(ReplaceExtension("my.design.tt3", ".plc"), "my.design.plc");
  EXPECT_EQ(ReplaceExtension("../out/x", ".jed"), "../out/x.jed");
  EXPECT_EQ(JoinPath("C:\\pld\\data", "qrn7100.tim"), "C:\\pld\\data/qrn7100.tim");
  EXPECT_EQ(JoinPath("dir/", "f"), "dir/f");
  EXPECT_EQ(TimingFilePath("/opt/quarn"), "/opt/quarn/qrn7100.tim");
}

}  // namespace text_helpers_test
}  // namespace drom::small
