/*
 * Sends errors and warnings through the phase's message object and compares what arrives in a list
 * box, in a listing file and at a notify window. The fixture points the shared printer and
 * notifier at spies before a test and detaches them afterwards, because those settings live
 * outside the message object. A table drives the four reporting calls: a row sets the line number
 * and the q form first, then reports, and both copies of the text are compared. The remaining
 * tests cover the error count, the notifications, the silent keep-alive and the fatal path.
 */
#include "compiler/phases/output/output_messages.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "compiler/common/printer.hpp"
#include "compiler/common/tests/window_spies.hpp"
#include "platform/window_messages.hpp"

namespace drom::output {
namespace output_messages_test {

using common::testing::contents_of;
using common::testing::ListBoxSpy;
using common::testing::NotifySpy;

// Googletest builds a new fixture object for a test, so the spies start empty. The printer and
// notifier hold ids of spies that die with the fixture, which is why TearDown must clear both ids.
class OutputMessagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    common::wp_set_console(0);
    common::wp_set_listbox(box.id);
    common::set_notify_window(notify.id);
  }
  void TearDown() override {
    common::wp_set_listbox(0);
    common::set_notify_window(0);
  }
  ListBoxSpy box;
  NotifySpy notify;
};

// Selects the method a table row calls and thereby how many entries of args are read: one for
// Error and Warning, two for ErrorSymbol, four for ErrorFromTo.
enum class Call { Error, Warning, ErrorSymbol, ErrorFromTo };

struct Case {
  const char* name;
  Call call;
  int code;
  // The switch indexes this list without a size check, so a row must supply as many texts as its
  // call reads.
  std::vector<const char*> args;  // item; or name, ext; or from name, ext, to name, ext
  int line;                       // the phase never sets one; a set line still prints
  bool q_form;
  // Kept apart from the listing text because the q form changes the list box line alone, and
  // because the listing line ends in a newline while the list box line has none.
  const char* shown;    // the line in the list box
  const char* listing;  // the listing copy
};

const Case kCases[] = {
    {"plain error",
     Call::Error,
     kCouldNotOpen,
     {"des.lst"},
     0,
     false,  //
     "[0001dc] could not open:  des.lst",
     "[0001dc] could not open:  des.lst\n"},
    {"text without a trailing blank",
     Call::Warning,
     kHeaderNameUndefined,
     {""},
     0,
     false,
     "[0009dc] Please note: header name undefined, using no_name",
     "[0009dc] Please note: header name undefined, using no_name\n"},
    {"warning",
     Call::Warning,
     kInvalidDownloadFormat,
     {"xnf"},
     0,
     false,
     "[0007dc] Please note: invalid download format:  xnf",
     "[0007dc] Please note: invalid download format:  xnf\n"},
    {"location when a line is known",
     Call::Error,
     kUnknownExtension,
     {"q0.zz"},
     7,
     false,
     "[0014dc] line(7), unknown extension encountered:  q0.zz",
     "[0014dc] line(7), unknown extension encountered:  q0.zz\n"},
    {"q form: line 0, listing keeps the plain form",
     Call::Error,
     kDiskWriteError,
     {"des.jed"},
     0,
     true,
     "des.lst(0) : Error [0010dc] :disk write error:  des.jed",
     "[0010dc] disk write error:  des.jed\n"},
    {"q form drops the line part",
     Call::Error,
     kDiskWriteError,
     {"des.jed"},
     7,
     true,
     "des.lst(7) : Error [0010dc] :disk write error:  des.jed",
     "[0010dc] line(7), disk write error:  des.jed\n"},
    {"q warning takes the text",
     Call::Warning,
     kInvalidDownloadFormat,
     {"xnf"},
     0,
     true,
     "des.lst(0) : Warning [0007dc] : invalid download format:  xnf",
     "[0007dc] Please note: invalid download format:  xnf\n"},
    {"internal error shows its own number with text 0",
     Call::Error,
     1021,
     {"cells"},
     0,
     false,
     "[1021dc] program error:  cells",
     "[1021dc] program error:  cells\n"},
    {"code 3 has no text of its own",
     Call::Error,
     3,
     {"x"},
     0,
     false,  //
     "[0003dc] program error:  x",
     "[0003dc] program error:  x\n"},
    {"last code of the table",
     Call::Error,
     kFeatureNotSupported,
     {"xor"},
     0,
     false,
     "[0025dc] feature not supported by this device: xor",
     "[0025dc] feature not supported by this device: xor\n"},
    {"symbol with extension",
     Call::ErrorSymbol,
     kConflictingPinnodeUsage,
     {"cnt", "d"},
     0,
     false,
     "[0013dc] conflicting usage of pinnode:  cnt.d",
     "[0013dc] conflicting usage of pinnode:  cnt.d\n"},
    {"symbol whose extension starts with a blank",
     Call::ErrorSymbol,
     kConflictingPinnodeUsage,
     {"cnt", " d"},
     0,
     false,
     "[0013dc] conflicting usage of pinnode:  cnt",
     "[0013dc] conflicting usage of pinnode:  cnt\n"},
    {"from-to item",
     Call::ErrorFromTo,
     kGlobalFeedbackInLocalTerm,
     {"a", "", "q1", "oe"},
     0,
     false,
     "[0017dc] global feedback in local product term: from a to q1.oe",
     "[0017dc] global feedback in local product term: from a to q1.oe\n"},
    {"from-to item with blank extensions",
     Call::ErrorFromTo,
     kInvalidLocalFeedback,
     {"a", "d", "b", " "},
     0,
     false,
     "[0015dc] invalid local feedback from a.d to b",
     "[0015dc] invalid local feedback from a.d to b\n"},
};

TEST_F(OutputMessagesTest, PrintsEachFormToListBoxAndListing) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // One spy serves the whole loop. Without the clear, the comparison with a single-line vector
    // would fail from the second row on.
    box.lines.clear();
    // A fresh temporary file per row lets the whole listing be compared. It is read back before
    // fclose, since closing a tmpfile deletes it.
    std::FILE* listing = std::tmpfile();
    ASSERT_NE(listing, nullptr);
    // A new object per row keeps the line number and q form of one row out of the next.
    OutputMessages messages;
    messages.set_listing(listing);
    messages.set_line(c.line);
    messages.set_q_form(c.q_form, "des.lst");
    switch (c.call) {
      case Call::Error:
        messages.error(c.code, c.args[0]);
        break;
      case Call::Warning:
        messages.warning(c.code, c.args[0]);
        break;
      case Call::ErrorSymbol:
        messages.error_symbol(c.code, c.args[0], c.args[1]);
        break;
      case Call::ErrorFromTo:
        messages.error_from_to(c.code, c.args[0], c.args[1], c.args[2], c.args[3]);
        break;
    }
    EXPECT_EQ(box.lines, std::vector<std::string>{c.shown});
    EXPECT_EQ(contents_of(listing), c.listing);
    std::fclose(listing);
  }
}

// One report through each of the three error calls gives a count of 3. The warning adds a list box
// line and its own notification but leaves the count, hence 4 lines in total.
TEST_F(OutputMessagesTest, ErrorsCountAndSend104WarningsSend105AndDoNotCount) {
  OutputMessages messages;
  messages.error(kInvalidFile, "a");
  messages.error_symbol(kConflictingPinnodeUsage, "b", "");
  messages.error_from_to(kInvalidLocalFeedback, "a", "", "b", "");
  messages.warning(kInvalidDownloadFormat, "xnf");
  EXPECT_EQ(messages.error_count(), 3);
  EXPECT_EQ(notify.count(platform::kNotifyError), 3);
  EXPECT_EQ(notify.count(platform::kNotifyWarning), 1);
  EXPECT_EQ(box.lines.size(), 4u);
}

TEST_F(OutputMessagesTest, PrintsNoKeepAliveMarks) {
  OutputMessages messages;
  // The clock is replaced, so 100 seconds pass between the start and the call without waiting.
  // Even then neither a line nor a notification may appear.
  messages.set_clock([] { return std::time_t{0}; });
  messages.start_keep_alive();
  messages.set_clock([] { return std::time_t{100}; });
  messages.keep_alive();
  EXPECT_TRUE(box.lines.empty());
  EXPECT_EQ(notify.count(platform::kNotifyKeepAlive), 0);
}

TEST_F(OutputMessagesTest, FatalReportsThenThrowsAndANegativeCodePrintsNothing) {
  OutputMessages messages;
  // A try block is used here because the code inside the exception is compared; EXPECT_THROW
  // checks the type alone. FAIL covers the case that the call returns.
  try {
    messages.fatal(kDiskWriteError, "des.lst");
    FAIL() << "fatal returned";
  } catch (const common::FatalError& e) {
    EXPECT_EQ(e.code(), kDiskWriteError);
  }
  EXPECT_EQ(box.lines, std::vector<std::string>{"[0010dc] disk write error:  des.lst"});
  EXPECT_THROW(messages.fatal(-1), common::FatalError);
  // Still the one line from the first call, which shows that code -1 threw without printing.
  EXPECT_EQ(box.lines.size(), 1u);
}

}  // namespace output_messages_test
}  // namespace drom::output
