/*
 * Checks the text of the compile listing and the file it is written to. A Listing gathers page
 * headers, numbered source lines, markers and messages in memory; pending() shows that text and
 * take_pending() hands it over and leaves it empty. A ListingFile knows nothing of pages and just
 * writes the strings it is given. Headers carry the creation time in local time, so every test
 * here runs with the time zone set to UTC.
 */
#include "compiler/phases/parser/listing.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/scratch_dir_test.hpp"

namespace drom::parser {
namespace listing_test {

constexpr std::time_t kCreated = 1709647629;  // Tue Mar 05 14:07:09 2024 UTC

// Sets the time zone for one test and puts the old one back, so that the expected texts do not
// depend on the machine and later tests are not affected.
class ListingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tz = std::getenv("TZ");
    // The value is copied at once, because the setenv below may make the pointer from getenv
    // invalid.
    if (tz != nullptr) saved_tz_ = tz;
    had_tz_ = tz != nullptr;
    setenv("TZ", "UTC", 1);
    // Makes the C library take up the changed TZ before any time is converted.
    tzset();
  }
  void TearDown() override {
    if (had_tz_) {
      setenv("TZ", saved_tz_.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  // Kept apart from the text, since a TZ that is set but empty is not the same as none.
  bool had_tz_ = false;
  std::string saved_tz_;
};

// The text ends with a line end, and the day has a leading zero where ctime would put a blank.
TEST_F(ListingTest, CalendarTime) {
  EXPECT_EQ(calendar_time(kCreated), "Tue Mar 05 14:07:09 2024\n");
  EXPECT_EQ(calendar_time(0), "Thu Jan 01 00:00:00 1970\n");
}

TEST_F(ListingTest, PageHeaders) {
  struct Case {
    const char* name;
    int page;
    const char* expected;
  };
  // The file name with its ".pld" is filled up to 33 columns: alu.pld takes 7 and gets 26 blanks.
  // A name of 29 characters uses all 33, so "Page" follows directly, and a longer one is not cut
  // but pushes "Page" to the right. Pages after the first begin with a form feed and a line end.
  const Case cases[] = {
      {"alu", 1,
       "LISTING FOR LOGIC DESCRIPTION FILE: alu.pld                          Page 1\n\n"
       "DROM(WM): DROM Logic Compiler\nVersion 5.0a\nCreated Tue Mar 05 14:07:09 2024\n\n"},
      {"alu", 2,
       "\f\nLISTING FOR LOGIC DESCRIPTION FILE: alu.pld                          Page 2\n\n"
       "DROM(WM): DROM Logic Compiler\nVersion 5.0a\nCreated Tue Mar 05 14:07:09 2024\n\n"},
      {"a_name_of_exactly_29_chars_xx", 1,
       "LISTING FOR LOGIC DESCRIPTION FILE: a_name_of_exactly_29_chars_xx.pldPage 1\n\n"
       "DROM(WM): DROM Logic Compiler\nVersion 5.0a\nCreated Tue Mar 05 14:07:09 2024\n\n"},
      {"a_name_longer_than_29_characters", 3,
       "\f\nLISTING FOR LOGIC DESCRIPTION FILE: a_name_longer_than_29_characters.pldPage 3\n\n"
       "DROM(WM): DROM Logic Compiler\nVersion 5.0a\nCreated Tue Mar 05 14:07:09 2024\n\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(listing_page_header(c.name, c.page, kCreated), c.expected);
  }
  EXPECT_EQ(
      std::string(listing_page_header("alu", 1, kCreated)).find("alu.pld" + std::string(26, ' ') + "Page"),
      std::string("LISTING FOR LOGIC DESCRIPTION FILE: ").size());
}

TEST_F(ListingTest, SourceLinesMarkersAndMessages) {
  Listing listing("t", kCreated);
  EXPECT_EQ(listing.take_pending(), listing_page_header("t", 1, kCreated));
  listing.add_source_line(1, "pin 2 = a;", "", {});
  // The marker line is moved right by four, the width of "  7:", and loses its trailing blanks.
  listing.add_source_line(7, "a = b c;", "        ^ ^   ", {"[0009da] missing symbol:  ;\n", "[0007da] x\n"});
  listing.add_message("[0022da] Please note: missing header item(s)\n");
  listing.add_source_line(123, "", "", {});
  EXPECT_EQ(listing.pending(),
            "  1:pin 2 = a;\n"
            "  7:a = b c;\n"
            "            ^ ^\n"
            "[0009da] missing symbol:  ;\n"
            "[0007da] x\n"
            "[0022da] Please note: missing header item(s)\n"
            "123:\n");
  EXPECT_EQ(listing.added_lines(), 3);
}

// The source lines that a page header precedes, for a source of `lines` lines with the
// given numbers of messages on some of them.
std::vector<int> page_starts(int lines, const std::map<int, int>& messages_on) {
  Listing listing("p", kCreated);
  listing.take_pending();
  std::vector<int> starts;
  for (int n = 1; n <= lines; ++n) {
    // A header is put in front of the line being added, so a page number that changes during
    // add_source_line means that this line starts the page.
    const int page = listing.page();
    std::vector<std::string> messages;
    const auto it = messages_on.find(n);
    if (it != messages_on.end()) messages.assign(static_cast<std::size_t>(it->second), "[0007da] m\n");
    listing.add_source_line(n, "x", "^", messages);
    if (listing.page() != page) starts.push_back(n);
  }
  // Every page header starts with a form feed before the source line it precedes.
  const std::string text = listing.take_pending();
  std::size_t feeds = 0;
  for (std::size_t at = text.find('\f'); at != std::string::npos; at = text.find('\f', at + 1)) ++feeds;
  EXPECT_EQ(feeds, starts.size());
  return starts;
}

TEST_F(ListingTest, Paging) {
  struct Case {
    const char* name;
    int lines;
    std::map<int, int> messages;
    std::vector<int> starts;
  };
  const Case cases[] = {
      {"53 lines fit the first page", 53, {}, {}},
      {"line 54 starts page 2, line 108 page 3", 110, {}, {54, 108}},
      {"three messages on line 10 add four lines", 60, {{10, 3}}, {50}},
      {"a line whose messages reach the multiple starts the page itself", 60, {{50, 3}}, {50}},
      {"messages that step over the multiple skip a page break", 120, {{52, 3}}, {104}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(page_starts(c.lines, c.messages), c.starts);
  }
}

TEST_F(ListingTest, FileWriter) {
  const test_support::ScratchDir scratch;
  const std::filesystem::path& dir = scratch.path();
  const std::string path = (dir / "alu.lst").string();
  {
    ListingFile file;
    ASSERT_TRUE(file.open(path));
    EXPECT_EQ(file.path(), path);
    Listing listing("alu", kCreated);
    listing.add_source_line(1, "a;", "", {});
    EXPECT_TRUE(file.write(listing.take_pending()));
    // Read while the writer is still open, so this passes only if write() does not hold text back.
    std::ifstream early(path);
    std::stringstream seen;
    seen << early.rdbuf();
    EXPECT_NE(seen.str().find("  1:a;\n"), std::string::npos) << "written through at once";
    // Empty text is accepted as a success, and a second close() further down is one as well.
    EXPECT_TRUE(file.write(""));
    EXPECT_TRUE(file.close());
    EXPECT_FALSE(file.write("late")) << "a closed listing takes nothing";
    EXPECT_TRUE(file.close());
  }
  std::ifstream in(path);
  std::stringstream all;
  all << in.rdbuf();
  EXPECT_EQ(all.str(), listing_page_header("alu", 1, kCreated) + "  1:a;\n");
  ListingFile nowhere;
  // open() does not create directories: with "missing" absent it reports failure and leaves the
  // object closed.
  EXPECT_FALSE(nowhere.open((dir / "missing" / "x.lst").string()));
  EXPECT_FALSE(nowhere.is_open());
}

}  // namespace listing_test
}  // namespace drom::parser
