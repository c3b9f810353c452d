#include "compiler/common/printer.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "compiler/common/tests/window_spies.hpp"

namespace drom::common {
namespace printer_test {

using testing::contents_of;
using testing::ListBoxSpy;
using testing::NotifySpy;

class PrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wp_set_console(0);
    wp_set_listbox(box.id);
  }
  // Runs before the box member is destroyed, so the library drops the box's id while that window
  // is still registered.
  void TearDown() override {
    wp_set_console(0);
    wp_set_listbox(0);
    set_notify_window(0);
  }
  ListBoxSpy box;
};

// The three ways text reaches the list box: the library's formatted prints and the
// exported list-box function on the standard output stream.
struct Route {
  const char* name;
  std::function<void(const std::string&)> print;
};

// The third route passes the library's own box and pending line, so all three work on the same
// state and can be held to the same expectations.
std::vector<Route> list_box_routes() {
  return {
      {"out_printf", [](const std::string& t) { out_printf("%s", t.c_str()); }},
      {"out_fprintf", [](const std::string& t) { out_fprintf(stdout, "%s", t.c_str()); }},
      {"wp_fprintf",
       [](const std::string& t) { wp_fprintf(wp_get_listbox(), wp_pending_line(), stdout, t); }},
  };
}

TEST_F(PrinterTest, ListBoxModeAddsCompleteLinesAndKeepsTheRestPending) {
  const std::string long_line(1500, 'x');  // longer than any line or format buffer of old
  struct Case {
    const char* name;
    std::vector<std::string> prints;
    std::vector<std::string> lines;
    std::string pending;
  };
  // Each line end closes one line and the text after the last one waits: "a\nb\n\nc" adds "a", "b"
  // and an empty line and leaves "c" pending.
  const std::vector<Case> cases = {
      {"line built from two prints", {"abc", "def\n"}, {"abcdef"}, ""},
      {"several lines and an empty one", {"a\nb\n\nc"}, {"a", "b", ""}, "c"},
      {"line end alone", {"\n"}, {""}, ""},
      {"pending across empty print", {"x", "", "y\nz"}, {"xy"}, "z"},
      {"long line is not cut", {long_line.substr(0, 700), long_line.substr(700) + "\n"}, {long_line}, ""},
  };
  for (const Route& route : list_box_routes()) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(route.name) + ": " + c.name);
      // All routes and cases share the box and the pending text. Without this reset, the "c" left
      // by the second case would turn the next case's empty line into "c".
      box.lines.clear();
      wp_clear_line();
      for (const std::string& text : c.prints) {
        // The copy has its own buffer, so a write through the pointer from c_str() would show up
        // in the comparison.
        const std::string before = text;
        route.print(text);
        EXPECT_EQ(text, before) << "the caller's text was changed";
      }
      EXPECT_EQ(box.lines, c.lines);
      EXPECT_EQ(wp_pending_line(), c.pending);
    }
  }
}

TEST_F(PrinterTest, ScrollsToAndSelectsTheLastLineByTheLow16BitsOfTheCount) {
  struct Case {
    std::intptr_t count_answer;
    int expected_last;  // -1: neither scrolled nor selected
  };
  // The expected index is the low half minus one: 0x10003 & 0xFFFF is 3, which gives 2.
  const Case cases[] = {
      {0, -1},       {1, 0}, {5, 4}, {0x10003, 2},  // high bits of the answer are not part of the count
      {0x10000, -1},                                // low 16 bits 0: empty
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count_answer);
    box.count_answer = c.count_answer;
    box.scrolls.clear();
    box.selections.clear();
    // No line is completed here, yet the box must still be scrolled and its last line selected.
    out_printf("%s", "text without line end");
    if (c.expected_last < 0) {
      EXPECT_TRUE(box.scrolls.empty());
      EXPECT_TRUE(box.selections.empty());
    } else {
      EXPECT_EQ(box.scrolls, (std::vector<std::pair<int, int>>{{7, c.expected_last}}));
      EXPECT_EQ(box.selections, std::vector<int>{c.expected_last});
    }
  }
}

TEST_F(PrinterTest, ConsoleModeWritesToStandardOutputOnly) {
  struct Case {
    const char* name;
    std::function<void()> print;
    std::string expected;
  };
  // Here out_printf is expected to add a line end to the longer texts, even to one that already
  // has it, while a single character goes out as it is. out_fprintf adds nothing.
  const Case cases[] = {
      {"out_printf one character", [] { out_printf("%s", "a"); }, "a"},
      {"out_printf line end alone", [] { out_printf("%s", "\n"); }, "\n"},
      {"out_printf text gets a line end", [] { out_printf("%s", "ab"); }, "ab\n"},
      {"out_printf line gets an empty line", [] { out_printf("%s", "ab\n"); }, "ab\n\n"},
      {"out_printf formats", [] { out_printf("%04d%c", 42, 'k'); }, "0042k\n"},
      {"out_fprintf unchanged", [] { out_fprintf(stdout, "%s", "ab\n"); }, "ab\n"},
      {"out_fprintf one character", [] { out_fprintf(stdout, "%s", "a"); }, "a"},
  };
  wp_set_console(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ::testing::internal::CaptureStdout();
    c.print();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.expected);
  }
  // Texts without a line end, such as "ab", must not be left pending either: console mode bypasses
  // the line splitting.
  EXPECT_TRUE(box.lines.empty());
  EXPECT_TRUE(wp_pending_line().empty());
}

TEST_F(PrinterTest, OtherStreamsGetTheTextUnchangedInEitherMode) {
  for (int console : {0, 1}) {
    SCOPED_TRACE(console);
    wp_set_console(console);
    std::FILE* listing = std::tmpfile();
    ASSERT_NE(listing, nullptr);
    // A valid box and pending line are passed, but the stream decides: this text must reach only
    // the listing.
    wp_fprintf(box.id, wp_pending_line(), listing, "first\nsecond");
    out_fprintf(listing, "[%04d] %s\n", 7, "third");
    // The first text has no line end, so the second follows it directly, with 7 padded to "0007".
    EXPECT_EQ(contents_of(listing), "first\nsecond[0007] third\n");
    std::fclose(listing);
    EXPECT_TRUE(box.lines.empty());
    EXPECT_TRUE(box.selections.empty());
    EXPECT_TRUE(wp_pending_line().empty());
  }
}

TEST_F(PrinterTest, PendingLineLastsUntilANewListBoxOrAClear) {
  out_printf("%s", "kept");
  out_printf("%s", " across calls");
  EXPECT_EQ(wp_pending_line(), "kept across calls");

  // Without the clear, the next line would be "kept across callsone".
  wp_clear_line();
  out_printf("%s", "one\n");
  EXPECT_EQ(box.lines, std::vector<std::string>{"one"});

  out_printf("%s", "dropped");
  ListBoxSpy other;
  // Switching boxes discards the pending text, so the new box gets "two" and not "droppedtwo".
  wp_set_listbox(other.id);
  EXPECT_EQ(wp_get_listbox(), other.id);
  out_printf("%s", "two\n");
  EXPECT_EQ(other.lines, std::vector<std::string>{"two"});

  wp_reset_listbox();
  EXPECT_EQ(other.resets, 1);
  EXPECT_TRUE(other.lines.empty());
  EXPECT_EQ(box.resets, 0);
}

TEST_F(PrinterTest, NoListBoxStillSplitsLines) {
  // With no box the complete line "gone" is lost, but "rest" must still become the pending line.
  wp_set_listbox(0);
  out_printf("%s", "gone\nrest");
  EXPECT_EQ(wp_pending_line(), "rest");
  EXPECT_TRUE(box.lines.empty());
}

TEST_F(PrinterTest, NotifyCallerSendsTheCodeWithWParamOne) {
  NotifySpy notify;
  notify_caller(104);  // no notify window yet: sent nowhere
  set_notify_window(notify.id);
  EXPECT_EQ(get_notify_window(), notify.id);
  for (std::uint32_t code : {104u, 105u, 106u}) notify_caller(code);
  // Three entries for four calls show that the one made before the window was set was not
  // delivered later.
  ASSERT_EQ(notify.sent.size(), 3u);
  for (std::size_t i = 0; i < notify.sent.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(notify.sent[i].message, 104u + i);
    EXPECT_EQ(notify.sent[i].wparam, 1u);
    EXPECT_EQ(notify.sent[i].lparam, 0);
  }
  EXPECT_TRUE(box.lines.empty()) << "nothing goes to the list box";
}

}  // namespace printer_test
}  // namespace drom::common
