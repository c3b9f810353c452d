// The per-line message queue: marker line, the listing and waveform forms, the echo of
// a source line, the 30th message and the fatal path.
#include "simulator/core/message_queue.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/common/printer.hpp"
#include "platform/window_messages.hpp"
#include "simulator/core/sim_messages.hpp"

namespace drom::sim {
namespace message_queue_test {

// Records the one-word notifications the queue sends to the caller's window.
class NotifyRecorder {
 public:
  // The callback captures `this`, so a recorder must stay where it was built while its window is
  // registered.
  NotifyRecorder() {
    id_ = platform::register_window([this](std::uint32_t message, std::uintptr_t, std::intptr_t) {
      messages.push_back(message);
      return std::intptr_t{0};
    });
    common::set_notify_window(id_);
  }
  ~NotifyRecorder() {
    // The notify window is cleared before the id is unregistered, so no notification can go to a
    // window that is already gone.
    common::set_notify_window(0);
    platform::unregister_window(id_);
  }
  std::vector<std::uint32_t> messages;

 private:
  platform::WindowId id_ = 0;
};

// Stands in for the reader and simulator that the queue asks about its surroundings. A test sets
// the answers directly in the fields, and the two actions are merely counted, so a test can demand
// exactly one call.
class ScriptedHooks : public MessageHooks {
 public:
  bool reader_active() const override { return reader_active_; }
  std::string current_line() const override { return line_; }
  bool in_vector_section() const override { return in_vectors_; }
  bool simulating_vector() const override { return simulating_; }
  void write_field_lines() override { ++field_lines_; }
  void close_files() override { ++closes_; }

  bool reader_active_ = false;
  std::string line_;
  bool in_vectors_ = false;
  bool simulating_ = false;
  int field_lines_ = 0;
  int closes_ = 0;
};

struct Harness {
  Harness() { queue.set_hooks(&hooks); }
  // Listing and waveform are off until a test calls this; before that, output can reach the
  // console only.
  void listing_on() { queue.set_listing(&listing, &waveform); }

  common::MessageReporter reporter{sim_dialect()};
  StringStream console{"console"};
  StringStream listing{"x.so"};
  StringStream waveform{"x.wo"};
  SourcePosition position;
  ScriptedHooks hooks;
  // Declared last because it is built from the reporter, console and position above, and so is
  // destroyed before them.
  MessageQueue queue{reporter, console, position};
};

// The marker line starts with six blanks, the width of the "   7: " that precedes an echoed source
// line, so a caret falls under its column. Columns 3 and 10 put carets at offsets 9 and 16. Both
// messages share one marker line, and a blank line ends the block.
TEST(MessageQueueTest, MarkerLineHasACaretUnderEachColumn) {
  Harness run;
  run.queue.msg_error_at(kInvalidSyntax, 3, "abc");
  run.queue.msg_error_at(kUnknownSymbol, 10, "X");
  run.queue.msg_queue_flush_listing(run.console);
  EXPECT_EQ(run.console.text(),
            "         ^      ^\n"
            "[0009sa] invalid syntax:  abc\n"
            "[0011sa] unknown symbol:  X\n"
            "\n");
}

TEST(MessageQueueTest, MarkerColumns) {
  struct Case {
    int column;
    std::string marker;  // the marker line as printed, six blanks included
  };
  // A column outside the line affects the caret alone; the message is still printed. The last
  // valid column, `kMarkerColumns` - 1, has 1023 blanks in front of its caret, apart from the six
  // fixed ones.
  const Case cases[] = {
      {0, "      ^\n"},
      {-5, "      ^\n"},             // before the line: column 0
      {kMarkerColumns, "      \n"},  // past the line: no marker
      {kMarkerColumns - 1, "      " + std::string(1023, ' ') + "^\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    Harness run;
    run.queue.msg_error_at(kInvalidSyntax, c.column, "");
    run.queue.msg_queue_flush_listing(run.console);
    EXPECT_EQ(run.console.text(), c.marker + "[0009sa] invalid syntax:  \n\n");
  }
}

TEST(MessageQueueTest, EntryForms) {
  struct Case {
    const char* what;
    int code;
    QueuedKind kind;
    const char* text;
    const char* second;
    const char* listing;
    const char* waveform;
  };
  // Two texts are run together ("ab"), except in a vector failure, where they fill the sentence in
  // the listing and stand apart in the waveform file. The "Please note" prefix appears in the
  // listing form only. A code with no text of its own becomes "program error", and "too many
  // errors" takes no colon or item.
  const Case cases[] = {
      {"error", kUnknownSymbol, QueuedKind::Error, "Q7", "", "[0011sa] unknown symbol:  Q7\n",
       "#E 0011 Q7\n"},
      {"two texts", kInvalidSyntax, QueuedKind::Error, "a", "b", "[0009sa] invalid syntax:  ab\n",
       "#E 0009 ab\n"},
      {"note", kInvalidTestValue, QueuedKind::Note, "Q", "", "[0021sa] Please note: invalid test value:  Q\n",
       "#E 0021 Q\n"},
      {"vector failure", kVectorFailure, QueuedKind::Expected, "H", "Q0",
       "[0019sa] user expected (H) for Q0\n", "#E 0019 H Q0\n"},
      {"internal", kInternalOperandUnderflow, QueuedKind::Error, "", "", "[1014sa] program error:  \n",
       "#E 1014 \n"},
      {"code without text", 4, QueuedKind::Error, "z", "", "[0004sa] program error:  z\n", "#E 0004 z\n"},
      {"text without item", kTooManyErrors, QueuedKind::Error, "", "", "[0016sa] too many errors\n",
       "#E 0016 \n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(MessageQueue::format_entry(false, c.code, c.kind, c.text, c.second), c.listing);
    EXPECT_EQ(MessageQueue::format_entry(true, c.code, c.kind, c.text, c.second), c.waveform);
  }
}

TEST(MessageQueueTest, FlushFormsByteForByte) {
  Harness run;
  // `msg_error` marks the column before the current one, so 5 gives a caret under column 4. The
  // mismatch at column 1 was queued later but its caret stands further left: carets follow
  // columns, while messages keep the order they were queued in.
  run.position.column = 5;
  run.queue.msg_error(kInvalidSyntax, "x");  // the current column minus 1
  run.queue.msg_expected_mismatch(1, "L", "CNT");
  StringStream so("so");
  StringStream wo("wo");
  run.queue.msg_queue_flush_listing(so);
  run.queue.msg_queue_flush_wo(wo);
  EXPECT_EQ(so.text(),
            "       ^  ^\n"
            "[0009sa] invalid syntax:  x\n"
            "[0019sa] user expected (L) for CNT\n"
            "\n");
  EXPECT_EQ(wo.text(),
            "#E 0009 x\n"
            "#E 0019 L CNT\n"
            "\n");
  // Flushing keeps the queue; an empty queue prints nothing.
  EXPECT_EQ(run.queue.queued_count(), 2);
  run.queue.msg_queue_reset();
  StringStream empty("empty");
  run.queue.msg_queue_flush_listing(empty);
  run.queue.msg_queue_flush_wo(empty);
  // Not even the marker line or the closing blank line appears for an empty queue.
  EXPECT_EQ(empty.text(), "");
}

// A vector mismatch counts and notifies as an error. A note raises the reporter's warning count
// instead and leaves the error count alone.
TEST(MessageQueueTest, ErrorsCountAndNotify104NotesNotify105) {
  NotifyRecorder notify;
  Harness run;
  run.queue.msg_error_at(kInvalidSyntax, 0, "a");
  run.queue.msg_expected_mismatch(0, "H", "B");
  run.queue.msg_warning(kInvalidTestValue, "c");
  EXPECT_EQ(run.queue.error_count(), 2);
  EXPECT_EQ(run.reporter.warning_count(), 1);
  EXPECT_EQ(notify.messages, (std::vector<std::uint32_t>{104, 104, 105}));
}

TEST(MessageQueueTest, EchoOutsideVectorsWritesListingAndWaveform) {
  Harness run;
  run.listing_on();
  run.position.line = 7;
  run.position.column = 9;
  // The column tells how much of the line has been read. Nine characters of "NAME foo;xyz" end at
  // the semicolon, so "xyz" is not echoed. Echoing also moves the position on to the start of the
  // next line.
  run.queue.echo_source_line("NAME foo;xyz");  // cut at the column: 9 characters
  EXPECT_EQ(run.listing.text(), "   7: NAME foo;\n");
  EXPECT_EQ(run.waveform.text(), "#H NAME foo;\n");
  // With no message queued, the source line goes to the files alone.
  EXPECT_EQ(run.console.text(), "");
  EXPECT_EQ(run.position.line, 8);
  EXPECT_EQ(run.position.column, 0);
}

TEST(MessageQueueTest, EchoWithMessagesPrintsLineThenQueueEverywhere) {
  Harness run;
  run.listing_on();
  run.position.line = 3;
  run.position.column = 8;
  // Column 6 is the 'Q' in "ORDER Q9". With the six-character line number in front, the caret
  // lands at offset 12, right under it.
  run.queue.msg_error_at(kUnknownSymbol, 6, "Q9");
  run.queue.echo_source_line("ORDER Q9");
  const std::string numbered = "   3: ORDER Q9\n";
  const std::string listing_messages = "            ^\n[0011sa] unknown symbol:  Q9\n\n";
  // A queued message brings the source line to the console as well, so the caret has something to
  // point at. The queue and marker are then empty for the next line.
  EXPECT_EQ(run.console.text(), numbered + listing_messages);
  EXPECT_EQ(run.listing.text(), numbered + listing_messages);
  EXPECT_EQ(run.waveform.text(), "#H ORDER Q9\n#E 0011 Q9\n\n");
  EXPECT_EQ(run.queue.queued_count(), 0);
  EXPECT_EQ(run.queue.marker_line_trim(), "");
}

TEST(MessageQueueTest, EchoInsideVectors) {
  struct Case {
    const char* what;
    bool message;
    bool simulating;
    bool echoed;
  };
  // Inside the vector section a line is echoed only if it has a message. While a vector is being
  // simulated even that waits, and the message stays queued.
  const Case cases[] = {
      {"clean vector line", false, false, false},
      {"line with a message", true, false, true},
      {"message waits for the vector's result", true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Harness run;
    run.listing_on();
    run.hooks.in_vectors_ = true;
    run.hooks.simulating_ = c.simulating;
    run.position.column = 4;
    if (c.message) run.queue.msg_error_at(kInvalidTestValue, 2, "Q");
    run.queue.echo_source_line("01HL");
    EXPECT_EQ(run.listing.text().empty(), !c.echoed);
    EXPECT_EQ(run.waveform.text().empty(), !c.echoed);
    EXPECT_EQ(run.queue.queued_count(), c.message && !c.echoed ? 1 : 0);
    // The line number advances from its starting value of 1 whether or not the line was printed;
    // otherwise later messages would carry wrong numbers.
    EXPECT_EQ(run.position.line, 2);
  }
}

// This prints the queue without a source line and then empties it, unlike the plain flushes, which
// leave the messages in place.
TEST(MessageQueueTest, ResultLineFlushEmptiesQueueAndMarker) {
  Harness run;
  run.listing_on();
  run.queue.msg_expected_mismatch(2, "H", "Q1");
  run.queue.flush_to_outputs();
  EXPECT_EQ(run.console.text(), "        ^\n[0019sa] user expected (H) for Q1\n\n");
  EXPECT_EQ(run.listing.text(), run.console.text());
  EXPECT_EQ(run.waveform.text(), "#E 0019 H Q1\n\n");
  EXPECT_EQ(run.queue.queued_count(), 0);
  EXPECT_EQ(run.queue.marker_line_trim(), "");
}

TEST(MessageQueueTest, FieldLinesOnceBeforeTheFirstOrderLine) {
  struct Case {
    const char* what;
    bool listing;
    std::vector<const char*> lines;
    int calls;
  };
  // The word is matched in either case, and blanks or a tab may stand before the colon, but the
  // colon itself is required. The second row shows that the field lines are written once per run
  // and not once per statement.
  const Case cases[] = {
      {"order with a colon", true, {"Order :  A, B;"}, 1},
      {"twice in a run", true, {"ORDER: A;", "order:B;"}, 1},
      {"tab before the colon", true, {"order\t: A;"}, 1},
      {"no colon", true, {"ORDER A;"}, 0},
      {"listing off", false, {"ORDER: A;"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Harness run;
    if (c.listing) run.listing_on();
    for (const char* line : c.lines) {
      // The echo is cut at the current column, so it is set to the full length to let the whole
      // line through.
      run.position.column = static_cast<int>(std::string(line).size());
      run.queue.echo_source_line(line);
    }
    EXPECT_EQ(run.hooks.field_lines_, c.calls);
  }
}

TEST(MessageQueueTest, ThirtiethMessageEndsTheRunWithTooManyErrors) {
  Harness run;
  run.listing_on();
  for (int i = 0; i < kMaxQueuedMessages - 1; ++i) run.queue.msg_error_at(kInvalidSyntax, i, "x");
  // Up to 29 messages are merely held, and nothing has been printed yet. The next one fills the
  // queue, which is then written out before the fatal error is thrown.
  EXPECT_EQ(run.queue.queued_count(), 29);
  EXPECT_EQ(run.console.text(), "");
  try {
    run.queue.msg_error_at(kInvalidSyntax, 29, "x");
    FAIL() << "the 30th message must end the run";
  } catch (const common::FatalError& e) {
    EXPECT_EQ(e.code(), kTooManyErrors);
  }
  // The messages sit at columns 0 to 29, so the marker line is an unbroken row of 30 carets.
  std::string expected = "      " + std::string(30, '^') + "\n";
  for (int i = 0; i < 30; ++i) expected += "[0009sa] invalid syntax:  x\n";
  expected += "\n[0016sa] too many errors\n";
  EXPECT_EQ(run.console.text(), expected);
  EXPECT_EQ(run.listing.text(), expected);
  std::string waveform;
  for (int i = 0; i < 30; ++i) waveform += "#E 0009 x\n";
  // The waveform file gets the 30 queued errors but not the fatal message, which goes to the
  // console and listing.
  EXPECT_EQ(run.waveform.text(), waveform + "\n");
  // The 30 errors count; the fatal message does not.
  EXPECT_EQ(run.queue.error_count(), 30);
  EXPECT_EQ(run.hooks.closes_, 1);
}

TEST(MessageQueueTest, ThirtiethMessageWhileReadingEchoesTheLineOnce) {
  Harness run;
  run.hooks.reader_active_ = true;
  run.hooks.line_ = "A B";
  run.position.line = 4;
  run.position.column = 3;
  // All messages share column 0, so one caret stands for the thirty of them.
  for (int i = 0; i < kMaxQueuedMessages - 1; ++i) run.queue.msg_error_at(kInvalidSyntax, 0, "");
  EXPECT_THROW(run.queue.msg_error_at(kInvalidSyntax, 0, ""), common::FatalError);
  // The 30 messages print once, then the fatal message; the echo finds the queue empty.
  std::string expected = "      ^\n";
  for (int i = 0; i < 30; ++i) expected += "[0009sa] invalid syntax:  \n";
  expected += "\n[0016sa] too many errors\n";
  // "A B" is missing from the console because the queue was already empty when the line was
  // echoed, and a line without messages isn't shown there. The line number moving from 4 to 5
  // shows that the echo did take place.
  EXPECT_EQ(run.console.text(), expected);
  EXPECT_EQ(run.position.line, 5);
}

TEST(MessageQueueTest, FatalEchoesCurrentLineFirstAndIsNotCounted) {
  NotifyRecorder notify;
  Harness run;
  run.listing_on();
  run.hooks.reader_active_ = true;
  run.hooks.line_ = "VECTORS:";
  run.position.line = 12;
  run.position.column = 8;
  // This error is still waiting when the fatal one arrives. It has to come out under its own
  // source line first, or it would be lost when the run ends.
  run.queue.msg_error_at(kInvalidSyntax, 0, "VECTORS");
  try {
    run.queue.msg_fatal(kStatementTooLong);
    FAIL();
  } catch (const common::FatalError& e) {
    EXPECT_EQ(e.code(), kStatementTooLong);
  }
  EXPECT_EQ(run.console.text(),
            "  12: VECTORS:\n"
            "      ^\n[0009sa] invalid syntax:  VECTORS\n\n"
            "[0028sa] statement too long\n");
  EXPECT_EQ(run.listing.text(), run.console.text());
  EXPECT_EQ(run.waveform.text(), "#H VECTORS:\n#E 0009 VECTORS\n\n");
  EXPECT_EQ(run.queue.error_count(), 1);
  // The single 104 belongs to the queued error; the fatal message sends no notification, just as
  // it adds nothing to the error count.
  EXPECT_EQ(notify.messages, (std::vector<std::uint32_t>{104}));
  EXPECT_EQ(run.hooks.closes_, 1);
}

// Code -1 ends the run silently: the exception still carries the code, but no text is printed.
TEST(MessageQueueTest, FatalWithoutMessage) {
  Harness run;
  try {
    run.queue.msg_fatal(-1);
    FAIL();
  } catch (const common::FatalError& e) {
    EXPECT_EQ(e.code(), -1);
  }
  EXPECT_EQ(run.console.text(), "");
}

TEST(MessageQueueTest, FatalSinkGoesThroughTheQueue) {
  Harness run;
  run.listing_on();
  // The sink lets code that knows only the fatal interface end the run through the queue, so the
  // message reaches the listing too and the files are closed.
  QueueFatal sink(run.queue);
  EXPECT_THROW(raise_fatal(sink, kCouldNotOpen, "x.abs"), common::FatalError);
  EXPECT_EQ(run.console.text(), "[0001sa] could not open:  x.abs\n");
  EXPECT_EQ(run.listing.text(), run.console.text());
  EXPECT_EQ(run.hooks.closes_, 1);
}

TEST(MessageQueueTest, WriteErrorIsFatal24WithTheFileName) {
  Harness run;
  run.listing_on();
  // The listing goes on failing while the fatal message is put out. The console must show that one
  // message and no second write error caused by reporting the first.
  run.listing.set_failing(true);
  run.position.column = 4;
  try {
    run.queue.echo_source_line("NAME");
    FAIL();
  } catch (const common::FatalError& e) {
    EXPECT_EQ(e.code(), kCouldNotWriteFile);
  }
  EXPECT_EQ(run.console.text(), "[0024sa] could not write file:  x.so\n");
}

TEST(MessageQueueTest, ImmediateMessages) {
  NotifyRecorder notify;
  Harness run;
  run.listing_on();
  // These messages skip the queue: they appear at once, without a marker line or closing blank
  // line. The note stays out of the waveform file and out of the error count, while the error
  // enters both.
  run.queue.msg_warning_now(kInvalidTraceLevel, "9");
  run.queue.msg_error_now(kUnstableOutput, "Q3");
  EXPECT_EQ(run.console.text(),
            "[0029sa] Please note: invalid trace level:  9\n[0020sa] unstable output:  Q3\n");
  EXPECT_EQ(run.listing.text(), run.console.text());
  EXPECT_EQ(run.waveform.text(), "#E 0020 Q3\n");
  EXPECT_EQ(run.queue.error_count(), 1);
  EXPECT_EQ(notify.messages, (std::vector<std::uint32_t>{105, 104}));
}

TEST(MessageQueueTest, ConsoleStreamPutsEachLineIntoTheListBox) {
  std::vector<std::string> lines;
  const platform::WindowId listbox =
      platform::register_window([&lines](std::uint32_t message, std::uintptr_t, std::intptr_t lparam) {
        // The text is copied on arrival into a string of its own, so the pointer passed in the
        // message need not outlive the call.
        if (message == platform::kListAddString) lines.emplace_back(reinterpret_cast<const char*>(lparam));
        if (message == platform::kListGetCount) return static_cast<std::intptr_t>(lines.size());
        return std::intptr_t{0};
      });
  // The console mode and list box are set through free functions and outlast this test, so the
  // mode is saved here and both are reset at the end.
  const int mode = common::wp_console();
  common::wp_set_console(0);
  common::wp_set_listbox(listbox);
  {
    // The inner block destroys the queue and stream while the list box is still registered.
    common::MessageReporter reporter{sim_dialect()};
    ConsoleStream console;
    SourcePosition position;
    MessageQueue queue(reporter, console, position);
    queue.msg_error_at(kInvalidSyntax, 1, "x");
    position.column = 2;
    queue.echo_source_line("ab");
  }
  common::wp_set_listbox(0);
  common::wp_set_console(mode);
  platform::unregister_window(listbox);
  // Each line arrives without its line end, and the blank line that closes the messages becomes an
  // empty entry.
  EXPECT_EQ(lines, (std::vector<std::string>{"   1: ab", "       ^", "[0009sa] invalid syntax:  x", ""}));
}

}  // namespace message_queue_test
}  // namespace drom::sim
