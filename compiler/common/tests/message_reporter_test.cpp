/*
 * Checks what a MessageReporter prints, counts and sends under several message dialects, each a
 * set of letters, texts and format switches. One table drives a new reporter per row and compares
 * the exact list box line, the listing copy and the window notifications. Console mode, list box
 * and notify window are global settings, so the fixture points them at spies and unhooks them
 * afterwards. Further tests follow state that outlives a message, such as pin, line and error
 * note, and the ways a message leaves the program. The keep-alive tests run on a clock moved by
 * hand, which is set before the keep-alive starts.
 */
#include "compiler/common/message_reporter.hpp"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "compiler/common/printer.hpp"
#include "compiler/common/tests/window_spies.hpp"

namespace drom::common {
namespace message_reporter_test {

using testing::contents_of;
using testing::ListBoxSpy;
using testing::NotifySpy;

// The message code is the index. A code past the end, such as 57 or 1021, prints its own number
// with text 0. The blanks at the end of a text are all that separates it from the item.
constexpr std::array<const char*, 4> kKernelTexts = {
    "program error:  ", "could not open:  ", "out of memory:  ", "invalid flag:  "};
// With three entries, code 3 is already past the end here, while in the kernel table it is
// "invalid flag".
constexpr std::array<const char*, 3> kPhaseTexts = {
    "program  error:  ", "could not open:  ", "undefined symbol: "};

// Without a q_error_head a request for the q form falls back to the plain line, and without
// listing_copy nothing goes to the listing even when a stream is set.
const MessageDialect kKernel{.letters = {'d', 'k'}, .texts = kKernelTexts};
const MessageDialect kPreprocessor{.letters = {'d', 'x'},
                                   .texts = kPhaseTexts,
                                   .location = LocationStyle::LineParen,
                                   .q_error_head = "%s(%d) : Error [%04d%c%c] :"};
// The warning head has no place for the text, so the text is appended after it and keeps its
// "Please note: ".
const MessageDialect kParser{.letters = {'d', 'a'},
                             .texts = kPhaseTexts,
                             .q_error_head = "%s(%d) : Error [%04d%c%c] :",
                             .q_warning_head = "%s(%d) : Warning [%04d%c%c] :",
                             .listing_copy = true};
// Here the warning head ends in "%s ", so the text goes into the head without the note and one
// more blank follows. Since "undefined symbol: " ends in a blank itself, two of them stand before
// the item.
const MessageDialect kMapping{.letters = {'d', 'b'},
                              .texts = kPhaseTexts,
                              .location = LocationStyle::PinNode,
                              .q_error_head = "%s(%d) : Error [%04d%c%c] :",
                              .q_warning_head = "%s(%d) : Warning [%04d%c%c] : %s ",
                              .listing_copy = true,
                              .keep_alive = true};
// The warning head ends right at its %s, so the item follows with only the blank of the text.
// LineComma prints "line(7), " where LineParen prints "line(12) ".
const MessageDialect kOutput{.letters = {'d', 'c'},
                             .texts = kPhaseTexts,
                             .location = LocationStyle::LineComma,
                             .q_error_head = "%s(%d) : Error [%04d%c%c] :",
                             .q_warning_head = "%s(%d) : Warning [%04d%c%c] : %s",
                             .listing_copy = true};

class MessageReporterTest : public ::testing::Test {
 protected:
  // Console mode must be off, since with it on the lines go to standard output and the list box
  // stays empty.
  void SetUp() override {
    wp_set_console(0);
    wp_set_listbox(box.id);
    set_notify_window(notify.id);
  }
  // The spies are members and are destroyed after this call, so their ids are taken out of the
  // global settings while they still exist.
  void TearDown() override {
    wp_set_listbox(0);
    set_notify_window(0);
  }
  ListBoxSpy box;
  NotifySpy notify;
};

enum class Call { Error, Warning, ErrorSymbol, WarningSymbol, ErrorSymbolPin };

struct Case {
  const char* name;
  const MessageDialect* dialect;
  Call call;
  int code;
  const char* item;
  const char* ext;  // symbol calls only
  int line;
  std::optional<int> pin;
  bool q_form;
  const char* shown;    // the line in the list box
  const char* listing;  // the listing copy; "" when there is none
};

// Source name of the q form in every case.
constexpr const char* kSource = "des.lst";

const Case kCases[] = {
    {"kernel error",
     &kKernel,
     Call::Error,
     1,
     "x.pld",
     "",
     0,
     {},
     false,  //
     "[0001dk] could not open:  x.pld",
     ""},
    {"kernel has no q form",
     &kKernel,
     Call::Error,
     3,
     "k",
     "",
     9,
     {},
     true,  //
     "[0003dk] invalid flag:  k",
     ""},
    {"internal error shows its own number with text 0",
     &kKernel,
     Call::Error,
     1021,
     "sort",
     "",
     0,
     {},
     false,
     "[1021dk] program error:  sort",
     ""},
    {"code beyond the table is an internal error",
     &kKernel,
     Call::Error,
     57,
     "",
     "",
     0,
     {},
     false,
     "[0057dk] program error:  ",
     ""},
    {"preprocessor line",
     &kPreprocessor,
     Call::Error,
     2,
     "FOO",
     "",
     12,
     {},
     false,
     "[0002dx] line(12) undefined symbol: FOO",
     ""},
    {"preprocessor line 0 has no line part",
     &kPreprocessor,
     Call::Error,
     1,
     "a.pld",
     "",
     0,
     {},
     false,
     "[0001dx] could not open:  a.pld",
     ""},
    {"preprocessor q form replaces the line part",
     &kPreprocessor,
     Call::Error,
     2,
     "FOO",
     "",
     12,
     {},
     true,
     "des.lst(12) : Error [0002dx] :undefined symbol: FOO",
     ""},
    {"mapping pin", &kMapping, Call::Error, 2, "q0", "", 0, 5, false,  //
     "[0002db] pin/node 5 undefined symbol: q0", "[0002db] pin/node 5 undefined symbol: q0\n"},
    {"mapping q form keeps the pin; listing plain", &kMapping, Call::Error, 2, "q0", "", 4, 5, true,
     "des.lst(4) : Error [0002db] :pin/node 5 undefined symbol: q0",
     "[0002db] pin/node 5 undefined symbol: q0\n"},
    {"mapping warning carries no pin", &kMapping, Call::Warning, 2, "q0", "", 0, 5, false,
     "[0002db] Please note: undefined symbol: q0", "[0002db] Please note: undefined symbol: q0\n"},
    {"mapping q warning takes the text", &kMapping, Call::Warning, 2, "q0", "", 4, 5, true,
     "des.lst(4) : Warning [0002db] : undefined symbol:  q0", "[0002db] Please note: undefined symbol: q0\n"},
    {"mapping internal error",
     &kMapping,
     Call::Error,
     1021,
     "frame",
     "",
     0,
     {},
     false,
     "[1021db] program  error:  frame",
     "[1021db] program  error:  frame\n"},
    {"symbol with extension",
     &kMapping,
     Call::ErrorSymbol,
     2,
     "cnt",
     "d",
     0,
     {},
     false,
     "[0002db] undefined symbol: cnt.d",
     "[0002db] undefined symbol: cnt.d\n"},
    {"symbol with blank extension",
     &kMapping,
     Call::ErrorSymbol,
     2,
     "cnt",
     " ",
     0,
     {},
     false,
     "[0002db] undefined symbol: cnt",
     "[0002db] undefined symbol: cnt\n"},
    {"symbol without extension",
     &kMapping,
     Call::WarningSymbol,
     2,
     "cnt",
     "",
     0,
     {},
     false,
     "[0002db] Please note: undefined symbol: cnt",
     "[0002db] Please note: undefined symbol: cnt\n"},
    {"symbol with its pin, pin 0 too", &kMapping, Call::ErrorSymbolPin, 2, "cnt", "oe", 0, 0, false,
     "[0002db] pin/node 0 undefined symbol: cnt.oe", "[0002db] pin/node 0 undefined symbol: cnt.oe\n"},
    {"output line",
     &kOutput,
     Call::Error,
     1,
     "a.jed",
     "",
     7,
     {},
     false,  //
     "[0001dc] line(7), could not open:  a.jed",
     "[0001dc] line(7), could not open:  a.jed\n"},
    {"output q error drops the line part",
     &kOutput,
     Call::Error,
     1,
     "a.jed",
     "",
     7,
     {},
     true,
     "des.lst(7) : Error [0001dc] :could not open:  a.jed",
     "[0001dc] line(7), could not open:  a.jed\n"},
    {"output q warning",
     &kOutput,
     Call::Warning,
     2,
     "x",
     "",
     0,
     {},
     true,
     "des.lst(0) : Warning [0002dc] : undefined symbol: x",
     "[0002dc] Please note: undefined symbol: x\n"},
    {"parser q warning keeps the note",
     &kParser,
     Call::Warning,
     2,
     "x",
     "",
     3,
     {},
     true,
     "des.lst(3) : Warning [0002da] :Please note: undefined symbol: x",
     "[0002da] Please note: undefined symbol: x\n"},
};

TEST_F(MessageReporterTest, PrintsEachDialectsFormToListBoxAndListing) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The spies live as long as the test, not the row, so lines and notifications of the row
    // before must be dropped.
    box.lines.clear();
    notify.sent.clear();
    std::FILE* listing = std::tmpfile();
    ASSERT_NE(listing, nullptr);

    MessageReporter reporter(*c.dialect);
    // The stream is handed over for every dialect, so an empty listing shows that the dialect kept
    // the copy away.
    reporter.set_listing(listing);
    reporter.set_line(c.line);
    // ErrorSymbolPin gets its pin as an argument instead; setting it here as well would hide a
    // call that ignores the argument.
    if (c.pin && c.call != Call::ErrorSymbolPin) reporter.set_pin(c.pin);
    reporter.set_q_form(c.q_form, kSource);
    switch (c.call) {
      case Call::Error:
        reporter.error(c.code, c.item);
        break;
      case Call::Warning:
        reporter.warning(c.code, c.item);
        break;
      case Call::ErrorSymbol:
        reporter.error_symbol(c.code, c.item, c.ext);
        break;
      case Call::WarningSymbol:
        reporter.warning_symbol(c.code, c.item, c.ext);
        break;
      case Call::ErrorSymbolPin:
        reporter.error_symbol_pin(c.code, c.item, c.ext, *c.pin);
        break;
    }

    EXPECT_EQ(box.lines, std::vector<std::string>{c.shown});
    // No pending text means the line was finished, so the next message cannot run on from it.
    EXPECT_TRUE(wp_pending_line().empty());
    EXPECT_EQ(contents_of(listing), c.listing);
    std::fclose(listing);
    // A message raises exactly one of the two counters and sends exactly one notification of the
    // matching sort, whichever form it was printed in.
    const bool is_error =
        c.call == Call::Error || c.call == Call::ErrorSymbol || c.call == Call::ErrorSymbolPin;
    EXPECT_EQ(reporter.error_count(), is_error ? 1 : 0);
    EXPECT_EQ(reporter.warning_count(), is_error ? 0 : 1);
    EXPECT_EQ(notify.count(platform::kNotifyError), is_error ? 1 : 0);
    EXPECT_EQ(notify.count(platform::kNotifyWarning), is_error ? 0 : 1);
  }
}

// The pin given to error_symbol_pin holds for that message alone and then gives way to the one
// from set_pin. So "d" shows 4 and "e" is back at 9, while "b" shows none because nothing had been
// set before "a".
TEST_F(MessageReporterTest, PinLastsUntilClearedButErrorSymbolPinOnlyForItsMessage) {
  MessageReporter reporter(kMapping);
  reporter.error_symbol_pin(2, "a", "", 3);
  reporter.error(2, "b");
  reporter.set_pin(9);
  reporter.error(2, "c");
  reporter.error_symbol_pin(2, "d", "", 4);
  reporter.error(2, "e");
  reporter.set_pin(std::nullopt);
  reporter.error(2, "f");
  EXPECT_EQ(box.lines, (std::vector<std::string>{
                           "[0002db] pin/node 3 undefined symbol: a",
                           "[0002db] undefined symbol: b",
                           "[0002db] pin/node 9 undefined symbol: c",
                           "[0002db] pin/node 4 undefined symbol: d",
                           "[0002db] pin/node 9 undefined symbol: e",
                           "[0002db] undefined symbol: f",
                       }));
}

TEST_F(MessageReporterTest, CountsErrorsAndWarningsAndNotifiesEachOne) {
  MessageReporter reporter(kOutput);
  reporter.error(1, "a");
  reporter.warning(2, "b");
  reporter.error(1, "c");
  reporter.warning(2, "d");
  reporter.warning(2, "e");
  EXPECT_EQ(reporter.error_count(), 2);
  EXPECT_EQ(reporter.warning_count(), 3);
  std::vector<std::uint32_t> sent;
  for (const auto& s : notify.sent) {
    sent.push_back(s.message);
    // Each notification stands for one message, so five calls give five entries in call order
    // instead of a running total.
    EXPECT_EQ(s.wparam, 1u);
  }
  EXPECT_EQ(sent, (std::vector<std::uint32_t>{104, 105, 104, 105, 105}));
  EXPECT_EQ(box.lines.size(), 5u);
}

// A silent reporter counts but shows nothing anywhere; an error note follows the item of
// errors only, until it is cleared.
TEST_F(MessageReporterTest, SilentCountsOnlyAndTheErrorNoteFollowsErrors) {
  std::FILE* listing = std::tmpfile();
  ASSERT_NE(listing, nullptr);
  MessageReporter silent(kMapping);
  silent.set_listing(listing);
  silent.set_silent(true);
  // Code 14 lies past the end of the table and the listing is set, yet silence wins: the counters
  // rise while list box, notifications and listing stay empty.
  silent.error_symbol_pin(14, "b", "", 15);
  silent.warning(2, "x");
  EXPECT_EQ(silent.error_count(), 1);
  EXPECT_EQ(silent.warning_count(), 1);
  EXPECT_TRUE(box.lines.empty());
  EXPECT_TRUE(notify.sent.empty());
  EXPECT_EQ(contents_of(listing), "");
  std::fclose(listing);

  MessageReporter reporter(kMapping);
  // The note is appended directly after the item, so it has to bring its own leading blank.
  reporter.set_error_note(" (mode g16v8s)");
  reporter.error_symbol_pin(2, "b", "", 15);
  reporter.warning(2, "x");
  // An empty string takes the note away again; without this it would also follow "c".
  reporter.set_error_note("");
  reporter.error(2, "c");
  EXPECT_EQ(box.lines, (std::vector<std::string>{
                           "[0002db] pin/node 15 undefined symbol: b (mode g16v8s)",
                           "[0002db] Please note: undefined symbol: x",
                           "[0002db] undefined symbol: c",
                       }));
}

TEST_F(MessageReporterTest, ConsoleModeWritesTheLineToStandardOutput) {
  // In this mode a message goes to standard output with a newline and the list box gets nothing.
  // The capture must surround both calls, or the lines would end up in the test output.
  wp_set_console(1);
  MessageReporter reporter(kKernel);
  ::testing::internal::CaptureStdout();
  reporter.error(1, "missing.pld");
  reporter.error(1021, "");
  const std::string out = ::testing::internal::GetCapturedStdout();
  wp_set_console(0);
  EXPECT_EQ(out, "[0001dk] could not open:  missing.pld\n[1021dk] program error:  \n");
  EXPECT_TRUE(box.lines.empty());
}

TEST_F(MessageReporterTest, BlankAfterTextAndOwnOutputStream) {
  // The device library manager's form: one blank after the text, every message on the
  // program's own stream, nothing on the standard output stream or in the list box.
  const MessageDialect dialect{.letters = {'b', 'a'},
                               .texts = kKernelTexts,
                               .location = LocationStyle::LineComma,
                               .blank_after_text = true};
  // Console mode is on here, so without set_output the messages would land in the captured
  // standard output. The empty capture at the end shows that the stream replaces that route.
  wp_set_console(1);
  std::FILE* stream = std::tmpfile();
  ASSERT_NE(stream, nullptr);
  MessageReporter reporter(dialect);
  reporter.set_output(stream);
  ::testing::internal::CaptureStdout();
  reporter.error(1, "drom.dl");
  // The line holds until it is changed, so both later messages carry "line(3), " while the first
  // one, with no line set, has no line part.
  reporter.set_line(3);
  reporter.warning(3, "");
  reporter.error(1004, "x");
  const std::string out = ::testing::internal::GetCapturedStdout();
  wp_set_console(0);
  // The extra blank comes on top of the two that end the text, which makes three before "drom.dl".
  // It is printed for an empty item as well, so the second line ends in three blanks.
  EXPECT_EQ(contents_of(stream),
            "[0001ba] could not open:   drom.dl\n"
            "[0003ba] line(3), Please note: invalid flag:   \n"
            "[1004ba] line(3), program error:   x\n");
  std::fclose(stream);
  EXPECT_EQ(out, "");
  EXPECT_TRUE(box.lines.empty());
}

TEST_F(MessageReporterTest, WarningNoteOfTheDialect) {
  // A dialect may put its own word before a warning's text instead of "Please note: ".
  const MessageDialect dialect{.letters = {'p', 's'},
                               .texts = kKernelTexts,
                               .location = LocationStyle::None,
                               .warning_note = "Warning: "};
  MessageReporter reporter(dialect);
  // plain_message returns the text with its newline, so the wording can be checked without a list
  // box or a stream. The note changes warnings only; the error form below stays without one.
  EXPECT_EQ(reporter.plain_message(MessageReporter::MessageKind::Warning, 3, "x"),
            "[0003ps] Warning: invalid flag:  x\n");
  EXPECT_EQ(reporter.plain_message(MessageReporter::MessageKind::Error, 3, "x"), "[0003ps] invalid flag:  x\n");
}

// A negative code ends the run without a word: nothing is printed, counted or sent, but the
// exception still carries the code. Zero counts as non-negative and prints text 0.
TEST_F(MessageReporterTest, FatalReportsNonNegativeCodesAndThrowsItsCode) {
  struct FatalCase {
    int code;
    const char* item;
    std::vector<std::string> lines;
  };
  const FatalCase cases[] = {
      {2, "initialization", {"[0002dk] out of memory:  initialization"}},
      {0, "", {"[0000dk] program error:  "}},
      {1021, "x", {"[1021dk] program error:  x"}},
      {-1, "ignored", {}},
      {-3, "", {}},
  };
  for (const FatalCase& c : cases) {
    SCOPED_TRACE(c.code);
    box.lines.clear();
    notify.sent.clear();
    MessageReporter reporter(kKernel);
    // Stays empty when nothing is thrown, so a fatal() that returns fails the comparison for every
    // code, the negative ones too.
    std::optional<int> thrown;
    try {
      reporter.fatal(c.code, c.item);
    } catch (const FatalError& e) {
      thrown = e.code();
    }
    EXPECT_EQ(thrown, c.code);
    EXPECT_EQ(box.lines, c.lines);
    EXPECT_EQ(reporter.error_count(), c.lines.empty() ? 0 : 1);
    EXPECT_EQ(notify.count(platform::kNotifyError), c.lines.empty() ? 0 : 1);
  }
}

TEST_F(MessageReporterTest, CheckIsFatalOnlyWhenTheConditionFails) {
  MessageReporter reporter(kKernel);
  // A condition that holds must leave no line behind. When it fails, the code goes the same way as
  // in fatal: first the message, then a FatalError with that code.
  EXPECT_NO_THROW(reporter.check(true, 1021));
  EXPECT_TRUE(box.lines.empty());
  try {
    reporter.check(false, 1021);
    ADD_FAILURE() << "no FatalError";
  } catch (const FatalError& e) {
    EXPECT_EQ(e.code(), 1021);
  }
  EXPECT_EQ(box.lines, std::vector<std::string>{"[1021dk] program error:  "});
}

TEST_F(MessageReporterTest, RefusesAQHeadThatDoesNotTakeItsValues) {
  // The constructor checks a head before it is ever used for formatting. The first one has %s
  // where number and letters belong, the second asks for a text that only a warning head may take,
  // and the last takes no values at all.
  const char* bad_heads[] = {"%s(%d) : Error [%s] :", "%s(%d) : Error [%04d%c%c] : %s", "Error"};
  for (const char* head : bad_heads) {
    SCOPED_TRACE(head);
    // Starts from a dialect that is accepted, so only the replaced head can be the cause of the
    // exception.
    MessageDialect dialect = kMapping;
    dialect.q_error_head = head;
    EXPECT_THROW(MessageReporter{dialect}, std::invalid_argument);
  }
  MessageDialect dialect = kMapping;
  // One value more than a warning head gets, so the trailing %d would have nothing to print.
  dialect.q_warning_head = "%s(%d) : Warning [%04d%c%c] : %s %d";
  EXPECT_THROW(MessageReporter{dialect}, std::invalid_argument);
  // A doubled percent sign is literal text and takes no value, so it must not count as a
  // conversion.
  dialect.q_warning_head = "%s(%d) : 100%% [%04d%c%c] :";
  EXPECT_NO_THROW(MessageReporter{dialect});
}

class KeepAliveTest : public MessageReporterTest {
 protected:
  void start(MessageReporter& reporter) {
    // The clock goes in first, so that the start time is read from it as well. The lambda reads
    // the fixture's member on every call, and a test moves time by changing now.
    reporter.set_clock([this] { return now; });
    reporter.start_keep_alive();
  }
  std::time_t now = 1000;
};

TEST_F(KeepAliveTest, MarksAtMostEverySixSecondsAndAnErrorStartsANewLine) {
  MessageReporter reporter(kMapping);
  start(reporter);
  struct Step {
    std::time_t at;
    const char* pending;
    int keep_alive_messages;
  };
  // The gap is measured from the last mark, or from the start when there is none. At 1100, 88
  // seconds have passed and still only one mark appears, since a call adds at most one. Each mark
  // sends the keep-alive message twice, hence 2, 4 and 6.
  const Step steps[] = {
      {1005, "", 0},    // less than 6 seconds since the start
      {1006, ".", 2},   // first mark, 106 twice
      {1011, ".", 2},   // 5 seconds since the last mark
      {1012, "._", 4},  // marks alternate
      {1100, "._.", 6},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.at);
    now = s.at;
    reporter.keep_alive();
    EXPECT_EQ(wp_pending_line(), s.pending);
    EXPECT_EQ(notify.count(platform::kNotifyKeepAlive), s.keep_alive_messages);
  }
  EXPECT_TRUE(box.lines.empty());

  reporter.error(1, "x");
  // The open marks are pushed out as a line of their own, so the message does not continue behind
  // "._.".
  EXPECT_EQ(box.lines, (std::vector<std::string>{"._.", "[0001db] could not open:  x"}));
  reporter.error(1, "y");  // no marks since: no empty line
  EXPECT_EQ(box.lines.size(), 3u);
}

TEST_F(KeepAliveTest, LineEndsAfterSeventyOneMarks) {
  MessageReporter reporter(kMapping);
  start(reporter);
  std::string expected;
  // Even positions are dots, so the line of 71 marks both starts and ends with one.
  for (int i = 0; i < 71; ++i) expected += i % 2 == 0 ? '.' : '_';
  for (int i = 0; i < 72; ++i) {
    now += 6;
    reporter.keep_alive();
  }
  // The 72nd mark opens a new line. It is a dot although the 71st was one too, so the alternation
  // starts over together with the count.
  EXPECT_EQ(box.lines, std::vector<std::string>{expected});
  EXPECT_EQ(wp_pending_line(), ".");  // the count starts again at 0

  // Closes the open line with its single mark. After that no mark is pending, so neither a second
  // call nor the error below adds an empty line.
  reporter.finish_keep_alive();
  EXPECT_EQ(box.lines.back(), ".");
  reporter.finish_keep_alive();  // nothing open: no empty line
  EXPECT_EQ(box.lines.size(), 2u);
  reporter.error(1, "x");
  EXPECT_EQ(box.lines.back(), "[0001db] could not open:  x");
  EXPECT_EQ(box.lines.size(), 3u);
}

TEST_F(KeepAliveTest, StartingAgainForgetsTheMarksAndWaitsSixSeconds) {
  MessageReporter reporter(kMapping);
  start(reporter);
  now += 6;
  reporter.keep_alive();
  ASSERT_EQ(wp_pending_line(), ".");
  wp_clear_line();  // a new call of the library begins with an empty line
  now += 100;
  // Restarts at 1106. The call at 1111 is 105 seconds after the last mark but only 5 after the new
  // start, so it prints nothing.
  reporter.start_keep_alive();
  now += 5;
  reporter.keep_alive();
  EXPECT_EQ(wp_pending_line(), "");
  reporter.error(1, "x");
  // With the marks forgotten, the error has no open line to end. Had the old count survived, an
  // empty line would come before the message.
  EXPECT_EQ(box.lines, std::vector<std::string>{"[0001db] could not open:  x"});
}

TEST_F(KeepAliveTest, DialectWithoutKeepAlivePrintsNoMarks) {
  MessageReporter reporter(kKernel);
  start(reporter);
  // The calls are 60 seconds apart, far beyond the six-second gap, so only the dialect can be what
  // holds the marks back. Finishing must stay quiet too, since no line was opened.
  for (int i = 0; i < 3; ++i) {
    now += 60;
    reporter.keep_alive();
  }
  reporter.finish_keep_alive();
  EXPECT_TRUE(box.lines.empty());
  EXPECT_TRUE(wp_pending_line().empty());
  EXPECT_TRUE(notify.sent.empty());
}

}  // namespace message_reporter_test
}  // namespace drom::common
