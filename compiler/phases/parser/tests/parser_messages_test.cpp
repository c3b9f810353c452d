/*
 * Checks how the parser's messages are stored, counted and printed, by driving ParserMessages
 * directly, without a lexer or a source file. The tests put characters into the current line,
 * raise messages at chosen points and then close the line, because queued messages are printed
 * only there or when a fatal one ends the phase. The console text is captured and compared whole,
 * so the width of the line head, the marker columns and the wording are fixed by these tests.
 * Others cover messages that skip the queue, notifications to a window, the limit per line and
 * what a listing receives.
 */
#include "compiler/phases/parser/parser_messages.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/common/printer.hpp"
#include "compiler/common/tests/window_spies.hpp"
#include "compiler/phases/parser/listing.hpp"
#include "compiler/phases/parser/tests/parser_test_support.hpp"
#include "platform/window_messages.hpp"

namespace drom::parser {
namespace parser_messages_test {

using testing::CapturedOutput;

// Reads `text` into the current line as the lexer would and raises the messages listed
// after each prefix: {characters read so far, kind, code, item}.
struct Raise {
  // Counted from the start of the line, not from the previous message, so the values in a list
  // must not fall; equal values put two messages on one column. With the four-character head "
  // 12:", after = 5 puts the marker below the fifth character, in column 8 of the console.
  std::size_t after;  // characters of the line read before the message is raised
  char kind;          // 'e' error, 'w' warning, 's' symbol error (item "name" + ext)
  int code;
  const char* item;
  // Used for kind 's' alone.
  const char* ext;
};

struct QueueCase {
  const char* name;
  const char* line;
  std::vector<Raise> raises;
  bool q_form;
  // The whole output expected once the line has ended, not an extract. The line number 12 in it is
  // set by the test, not by the row.
  const char* console;
};

const QueueCase kQueueCases[] = {
    {"no messages: nothing on the console", "pin 2 = a;", {}, false, ""},
    {"markers under the last character read, line echoed",
     "a = b c;",
     {{5, 'e', kMissingSymbol, ";", ""}, {7, 'e', kInvalidSyntax, "c", ""}},
     false,
     " 12:a = b c;\n"
     "        ^ ^\n"
     "[0009da] missing symbol:  ;\n"
     "[0007da] invalid syntax:  c\n"},
    {"nothing read yet: marker in column 0",
     "x",
     {{0, 'e', kInvalidSyntax, ")", ""}},
     false,
     " 12:x\n"
     "    ^\n"
     "[0007da] invalid syntax:  )\n"},
    {"two messages in one column share a marker; warning note",
     "'d'1X;",
     {{5, 'w', kDecimalDontCare, "", ""}, {5, 'e', kInvalidNumber, "1X", ""}},
     false,
     " 12:'d'1X;\n"
     "        ^\n"
     "[0041da] Please note: don't care(s) not allowed for decimal number, treated as 0\n"
     "[0002da] invalid number:  1X\n"},
    {"symbol error names the extension; an extension starting with a blank is left out",
     "Q.D = 1; A = 1;",
     {{3, 's', kAlreadyDeclared, "Q", "d"}, {10, 's', kAlreadyDeclared, "A", " x"}},
     false,
     " 12:Q.D = 1; A = 1;\n"
     "      ^      ^\n"
     "[0014da] variable already declared:  Q.d\n"
     "[0014da] variable already declared:  A\n"},
    {"internal code prints its own number with text 0",
     "'q'1",
     {{2, 'e', kInternalBadBase, "", ""}},
     false,
     " 12:'q'1\n"
     "     ^\n"
     "[1008da] program error:  \n"},
    {"q form: no echo, no markers, file name and line in the head",
     "a = b c;",
     {{7, 'e', kInvalidSyntax, "c", ""}, {7, 'w', kMixedIndexedVariables, "", ""}},
     true,
     "des.pld(12) : Error [0007da] :invalid syntax:  c\n"
     "des.pld(12) : Warning [0019da] :Please note: indexed and non-indexed vars in range or match "
     "expression\n"},
};

// The line grows one character at a time because a marker's column comes from the length of the
// text at the moment the message is raised. The characters after the last message are added as
// well, so that the echo shows the complete line.
void raise_all(ParserMessages& messages, const std::string& line, const std::vector<Raise>& raises) {
  std::size_t read = 0;
  for (const Raise& r : raises) {
    while (read < r.after) messages.line().text += line[read++];
    if (r.kind == 'e') messages.queue_error(r.code, r.item);
    if (r.kind == 'w') messages.queue_warning(r.code, r.item);
    if (r.kind == 's') messages.queue_symbol_error(r.code, r.item, r.ext);
  }
  while (read < line.size()) messages.line().text += line[read++];
}

TEST(ParserMessagesTest, QueueIsPrintedUnderTheEchoedLine) {
  for (const QueueCase& c : kQueueCases) {
    SCOPED_TRACE(c.name);
    CapturedOutput out;
    ParserMessages messages(out.stream());
    messages.set_q_form(c.q_form, "des.pld");
    messages.line().number = 12;
    raise_all(messages, c.line, c.raises);
    EXPECT_EQ(out.text(), "") << "queued messages wait for the end of the line";
    messages.end_line();
    EXPECT_EQ(out.text(), c.console);
    // The line is reset for its successor in every case, also without messages and in the q form:
    // the queue is emptied, 12 becomes 13 and the text is cleared.
    EXPECT_TRUE(messages.queued().empty());
    EXPECT_EQ(messages.line().number, 13);
    EXPECT_EQ(messages.line().text, "");
  }
}

TEST(ParserMessagesTest, MessagesAreCountedAndNotifiedWhenRaised) {
  common::testing::NotifySpy notify;
  common::set_notify_window(notify.id);
  CapturedOutput out;
  ParserMessages messages(out.stream());
  messages.line().text = "abc";
  messages.queue_error(kInvalidSyntax, "b");
  messages.queue_warning(kDecimalDontCare, "");
  // A symbol error counts as an ordinary error, hence two errors and one warning below.
  messages.queue_symbol_error(kAlreadyDeclared, "b", "");
  EXPECT_EQ(messages.error_count(), 2);
  EXPECT_EQ(messages.warning_count(), 1);
  EXPECT_EQ(notify.count(platform::kNotifyError), 2);
  EXPECT_EQ(notify.count(platform::kNotifyWarning), 1);
  messages.end_line();
  EXPECT_EQ(messages.error_count(), 2) << "printing must not count again";
  EXPECT_EQ(notify.count(platform::kNotifyError), 2);
  // The window was set through a free function, not on the messages object, so it is cleared
  // before the spy goes out of scope; messages of a later test could otherwise still be sent to
  // it.
  common::set_notify_window(0);
}

TEST(ParserMessagesTest, ThirtiethMessageOnALineEndsThePhase) {
  CapturedOutput out;
  ParserMessages messages(out.stream());
  messages.set_parsing(true);
  messages.line().number = 4;
  messages.line().text += 'x';
  // Starting at 1 queues one message fewer than the limit: 29 for a limit of 30.
  for (std::size_t i = 1; i < kMaxQueuedMessages; ++i) messages.queue_error(kInvalidSyntax, "x");
  EXPECT_EQ(out.text(), "") << "29 messages stay queued";
  try {
    messages.queue_error(kInvalidSyntax, "x");
    FAIL() << "the 30th message must end the phase";
  } catch (const common::FatalError& e) {
    EXPECT_EQ(e.code(), kTooManyErrors);
  }
  // The queue is printed before the fatal message, with the 30th message included. One marker is
  // enough, as they were all raised in the same column.
  std::string expected = "  4:x\n    ^\n";
  for (std::size_t i = 0; i < kMaxQueuedMessages; ++i) expected += "[0007da] invalid syntax:  x\n";
  expected += "[0008da] too many errors\n";
  EXPECT_EQ(out.text(), expected);
  // The fatal message is counted too: 30 + 1 = 31.
  EXPECT_EQ(messages.error_count(), 31);
}

TEST(ParserMessagesTest, ImmediateAndFatalMessages) {
  struct Case {
    const char* name;
    bool fatal;
    char kind;
    int code;
    const char* item;
    bool q_form;
    const char* console;
  };
  // Code -1 ends the phase by the exception alone and prints nothing. The q form's head takes its
  // 3 from the line number set in the loop.
  const Case cases[] = {
      {"immediate warning", false, 'w', kMissingHeaderItems, "", false,
       "[0022da] Please note: missing header item(s)\n"},
      {"immediate error", false, 'e', kIntermediateNotAssigned, "t", false,
       "[0018da] intermediate var not assigned an expression:  t\n"},
      {"immediate error, q form", false, 'e', kInvalidMinimizationLevel, "7", true,
       "alu.pld(3) : Error [0031da] :invalid minimization level:  7\n"},
      {"fatal", true, 'e', kNoTargetDevice, "", false, "[0038da] target device not specified\n"},
      {"fatal without a message", true, 'e', -1, "", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CapturedOutput out;
    ParserMessages messages(out.stream());
    messages.set_q_form(c.q_form, "alu.pld");
    messages.line().number = 3;
    if (c.fatal) {
      EXPECT_THROW(messages.fatal(c.code, c.item), common::FatalError);
    } else if (c.kind == 'w') {
      messages.warning(c.code, c.item);
    } else {
      messages.error(c.code, c.item);
    }
    EXPECT_EQ(out.text(), c.console);
  }
}

TEST(ParserMessagesTest, FatalWhileParsingEchoesThePendingLine) {
  CapturedOutput out;
  ParserMessages messages(out.stream());
  messages.set_parsing(true);
  messages.line().number = 7;
  messages.line().text = "/* open";
  messages.queue_error(kInvalidSyntax, "open");
  EXPECT_THROW(messages.fatal(kEofInComment), common::FatalError);
  EXPECT_EQ(out.text(),
            "  7:/* open\n"
            "          ^\n"
            "[0007da] invalid syntax:  open\n"
            "[0045da] reached end-of-file before ending comment\n");
}

TEST(ParserMessagesTest, ListingGetsThePlainFormAndTurnsTheQFormOff) {
  CapturedOutput out;
  ParserMessages messages(out.stream());
  Listing listing("alu", 0);
  // Drops what a new listing already holds, so that the comparison below sees only text that came
  // through the messages.
  listing.take_pending();
  messages.set_q_form(true, "alu.pld");
  // The q form is switched on first, so the plain text expected below shows that attaching a
  // listing overrides it.
  messages.set_listing(&listing);
  messages.line().number = 2;
  messages.line().text = "a b";
  messages.queue_error(kInvalidSyntax, "b");
  messages.end_line();
  // A line without messages reaches the listing but not the console, which echoes a line only when
  // it has messages.
  messages.line().text = "c;";
  messages.end_line();
  messages.warning(kMissingHeaderItems, "");
  const std::string plain =
      "  2:a b\n"
      "      ^\n"
      "[0007da] invalid syntax:  b\n";
  EXPECT_EQ(out.text(), plain + "[0022da] Please note: missing header item(s)\n")
      << "with a listing the console uses the plain form";
  EXPECT_EQ(listing.pending(), plain + "  3:c;\n[0022da] Please note: missing header item(s)\n");
  EXPECT_EQ(listing.added_lines(), 2) << "only queued messages and their marker line count";
}

}  // namespace parser_messages_test
}  // namespace drom::parser
