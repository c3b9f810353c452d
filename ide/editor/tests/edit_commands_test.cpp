/*
 * Tests the edit history by itself, then the commands of real editor windows: undo and redo,
 * paste, symbol scan, printing, Padsync runs and the new-design dialog. A window test first
 * prepares what the command will meet, such as files, clipboard, shell state and queued dialog
 * answers, and then runs it. Afterwards it compares the window's text with the files on disk and
 * the logged questions. Answers and dialog callbacks must be in place before the command, since a
 * modal dialog keeps it from returning.
 */
#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QProcess>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <cstdlib>

#include "ide/editor/edit_history.hpp"
#include "ide/editor/highlight_apply.hpp"
#include "ide/editor/new_design_dialog.hpp"
#include "ide/editor/symbol_table.hpp"
#include "ide/editor/tests/editor_fixture.hpp"
#include "ide/editor/tests/table_fill.hpp"
#include "tests/support/checkers.hpp"

namespace drom::ide::testing {
namespace edit_commands_test {

using platform::qt::Answer;
using platform::qt::PrintRange;

// With an anchor, the text between anchor and position is selected; without one both moves go to
// the same place and leave a plain caret. textCursor() gives a copy, so nothing changes in the
// control until the cursor is set back.
void set_caret(EditorWindow& editor, int position, int anchor = -1) {
  QTextCursor cursor = editor.text_control().textCursor();
  cursor.setPosition(anchor < 0 ? position : anchor);
  cursor.setPosition(position, QTextCursor::KeepAnchor);
  editor.text_control().setTextCursor(cursor);
}

// charFormat() describes the character before the cursor, so the cursor goes one past the
// character asked for.
QColor color_at(QTextEdit& text, int position) {
  QTextCursor cursor(text.document());
  cursor.setPosition(position + 1);
  return cursor.charFormat().foreground().color();
}

// Runs a program and gives its standard output; empty when it cannot run.
QString output_of(const QString& program, const QStringList& args) {
  QProcess process;
  process.start(program, args);
  // A run of more than 60 seconds or a nonzero exit code also gives an empty text, so that no
  // partial output is compared.
  if (!process.waitForFinished(60000) || process.exitCode() != 0) return {};
  return QString::fromLocal8Bit(process.readAllStandardOutput());
}

using EditCommands = EditorTest;

// The text after each change in `changes` is applied, in order.
QString applied(QString text, const std::vector<TextChange>& changes) {
  // Each position refers to the text left by the changes before it, so their order matters. Of the
  // removed text only the length is used.
  for (const TextChange& c : changes) text.replace(c.position, c.removed.size(), c.added);
  return text;
}

TEST(EditHistory, TheChangeBetweenTwoTexts) {
  // A from of -1 means that no starting place is known. Between "aa" and "aaa" the new letter may
  // stand at 0, 1 or 2: the hint 0 settles it at 0, and without a hint the whole common start is
  // skipped, which gives 2. In "a b c" the common start "a " and the common end " c" leave "b"
  // against "xy" at 2.
  const struct {
    const char* before;
    const char* after;
    int from;
    std::optional<TextChange> change;
  } cases[] = {
      {"abc", "abXc", -1, TextChange{2, "", "X"}},
      {"aa", "aaa", 0, TextChange{0, "", "a"}},  // where the text control says it began
      {"aa", "aaa", -1, TextChange{2, "", "a"}},
      {"abc", "", -1, TextChange{0, "abc", ""}},
      {"a b c", "a xy c", -1, TextChange{2, "b", "xy"}},
      {"same", "same", 1, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.before) + " -> " + c.after);
    EXPECT_EQ(text_change(c.before, c.after, c.from), c.change);
  }
}

TEST(EditHistory, WhatOneUndoTakesBack) {
  // Typing joins into one step as long as it continues at the same place. The line end and the
  // "cd" after it need two undos, whereas the x that replaces a selection and the y typed behind
  // it need one.
  const struct {
    const char* what;
    std::vector<QString> texts;   // the texts one after the other, each change recorded alone
    std::vector<QString> undone;  // the text after each undo, until nothing is left to undo
  } cases[] = {
      {"characters typed one after the other", {"", "a", "ab", "abc"}, {""}},
      {"a line end starts a step", {"ab", "ab\n", "ab\nc", "ab\ncd"}, {"ab\n", "ab"}},
      {"Backspace after Backspace", {"abc", "ab", "a"}, {"abc"}},
      {"Delete after Delete", {"abc", "bc", "c"}, {"abc"}},
      {"typing elsewhere", {"", "a", "ab", "xab"}, {"ab", ""}},
      {"several characters pasted", {"a", "aXYZ", "aXYZb"}, {"aXYZ", "a"}},
      {"a selection typed over", {"a sel b", "a x b", "a xy b"}, {"a sel b"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EditHistory history;
    for (std::size_t i = 1; i < c.texts.size(); ++i) history.record(c.texts[i - 1], c.texts[i]);
    QString text = c.texts.back();
    for (const QString& expected : c.undone) {
      text = applied(text, history.undo());
      EXPECT_EQ(text, expected);
    }
    EXPECT_FALSE(history.can_undo());
    // Undo on an empty history returns no changes, so a caller may apply the result without asking
    // can_undo first.
    EXPECT_TRUE(history.undo().empty());
    // Redo makes every step again, in order.
    while (history.can_redo()) text = applied(text, history.redo());
    EXPECT_EQ(text, c.texts.back());
  }
}

TEST(EditHistory, ACommandIsOneStepAndANewChangeEndsRedo) {
  EditHistory history;
  history.record("", "a");
  history.begin_step();
  history.record("a", "ab");
  history.begin_step();  // steps nest: the outermost one counts
  history.record("ab", "abc");
  history.end_step();
  // Typed at the front, the X would be a step of its own. The outer step is still open and takes
  // it in, which shows that the inner end_step closed nothing.
  history.record("abc", "Xabc");
  history.end_step();
  history.record("Xabc", "Xabcd");  // typing after a command joins nothing
  QString text = "Xabcd";
  // The first undo takes back the d, the second the whole command from "Xabc" to "a". Within the
  // command the X has to go first, because it moved the b and the c one place to the right.
  text = applied(text, history.undo());
  EXPECT_EQ(text, "Xabc");
  text = applied(text, history.undo());
  EXPECT_EQ(text, "a");
  ASSERT_TRUE(history.can_redo());
  // The command and the d were still waiting to be redone; their positions no longer fit a text
  // that has changed otherwise, so they are dropped.
  history.record("a", "ay");
  EXPECT_FALSE(history.can_redo());
  text = applied("ay", history.undo());
  EXPECT_EQ(text, "a");
  // One step can be undone here and one redone, so clear has to empty both directions.
  history.clear();
  EXPECT_FALSE(history.can_undo());
  EXPECT_FALSE(history.can_redo());
}

// Global because a Qt message handler is a plain function and cannot capture a local list. It must
// be emptied before each case.
QStringList g_warnings;

// Keeps warnings and critical messages only and prints nothing, so other output of Qt is silent
// while this handler is installed.
void collect_warning(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type == QtWarningMsg || type == QtCriticalMsg) g_warnings << text;
}

// Fills the truth-table window with a one-input, one-output table of two rows and closes
// it with OK once Insert Table has shown it.
void fill_table_when_shown() {
  // Opening the window blocks the caller in a nested event loop. The timer is therefore started
  // beforehand and fires inside that loop, when the window is the active modal one.
  QTimer::singleShot(0, [] {
    auto* dialog = dynamic_cast<TableDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    fill_small_table(*dialog);
    dialog->ok();
  });
}

// Every kind of edit on a coloured design (examples/counter.pld, copied into the tests'
// fixtures): its key Ctrl+Z takes it back whole, a further Undo finds nothing left (the
// colours are no step), the platform's Redo key makes it again, twice over, and the
// text control never warns about positions out of range.
TEST_F(EditCommands, EveryEditUndoesAndRedoesWithoutTheColours) {
  const std::string design = read_bytes(DROM_SOURCE_DIR "/ide/editor/tests/fixtures/counter.pld");
  const QString original = QString::fromStdString(design);
  // The match begins at the end of the line above; one further is the start of the empty line,
  // where an insertion touches neither neighbour.
  const int line = original.indexOf("\n\nPIN 1") + 1;  // the empty line above the pins
  const QString table = "TABLE a => b {\n    'b'0 => 'b'0;\n    'b'1 => 'b'0;}\n";
  // QString::insert changes the string it is called on, hence the copy of the original.
  const auto inserted = [&](const QString& added) { return QString(original).insert(line, added); };
  const QColor blue(0, 0, 255), green(0, 128, 0);
  // Used by the macro case through run_macro(0): the part after "MACRO:" is what must appear in
  // the design.
  shell_->state_.settings.custom_utilities[0] = {"MACRO:PIN 11 = z;", "Pin eleven", true, true};
  const struct {
    const char* what;
    std::function<void(EditorWindow&)> edit;
    QString result;
    QString keyword;            // a keyword of the edit coloured right after it ("" none)
    bool keeps_colours = true;  // replacing sets the whole text anew, without colours
  } cases[] = {
      {"typing", [](EditorWindow& e) { QTest::keyClicks(&e.text_control(), "PIN 9 = x;"); },
       inserted("PIN 9 = x;"), "PIN 9"},
      {"paste",
       [](EditorWindow& e) {
         QGuiApplication::clipboard()->setText("PIN 10 = y;");
         QTest::keyClick(&e.text_control(), Qt::Key_V, Qt::ControlModifier);
       },
       inserted("PIN 10 = y;"), ""},
      {"cut",
       [&original](EditorWindow& e) {
         const int pin2 = static_cast<int>(original.indexOf("PIN 2"));
         // The anchor stands before PIN 2 and the caret 16 characters further, the same 16 that
         // the expected text leaves out.
         set_caret(e, pin2 + 16, pin2);
         e.cut();
       },
       QString(original).remove(original.indexOf("PIN 2"), 16), ""},
      {"replace", [](EditorWindow& e) { run_find(e, true, "q0", "r0", false, true, false, "OK"); },
       QString(original).replace("q0", "r0"), "", false},
      {"Change All",
       [this](EditorWindow& e) {
         // Change All asks for a confirmation, so the Yes is queued before the command runs.
         dialogs().answer(Answer::Yes);
         run_find(e, true, "clear", "clr", false, true, false, "ChangeAll");
       },
       QString(original).replace(original.indexOf("clear"), 5, "clr"), "", false},
      {"Insert Table",
       [](EditorWindow& e) {
         fill_table_when_shown();
         e.insert_table();
       },
       inserted(table), "TABLE"},
      {"macro text", [](EditorWindow& e) { e.run_macro(0); }, inserted("PIN 11 = z;"), "PIN 11"},
  };
  // The handler is global to the process; the one it replaces is kept and put back after the loop.
  const QtMessageHandler previous = qInstallMessageHandler(collect_warning);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    g_warnings.clear();
    EditorWindow* editor = open("counter.pld", design);
    editor->highlight_syntax();
    QTextEdit& text = editor->text_control();
    editor->activateWindow();
    text.setFocus();
    set_caret(*editor, line);
    const QString before = editor->text();
    // Found before the edit and used again after each undo: the position holds there because the
    // text is then the same as now.
    const int pin = before.indexOf("PIN 1 ");
    ASSERT_EQ(color_at(text, pin), blue);
    // Nothing to undo yet: opening and colouring are no edits.
    editor->undo();
    EXPECT_EQ(editor->text(), before);
    EXPECT_EQ(color_at(text, pin), blue);

    c.edit(*editor);
    const QString after = editor->text();
    EXPECT_EQ(after, c.result);
    if (c.keeps_colours) {
      // The blank after "PIN 1" matters: the inserted PIN 10 or PIN 11 stands above the pins and
      // would be found first without it.
      EXPECT_EQ(color_at(text, after.indexOf("PIN 1 ")), blue);
    }
    if (!c.keyword.isEmpty()) {
      EXPECT_EQ(color_at(text, after.indexOf(c.keyword)), blue);
    }
    // The second round starts from a redone text, so a redo that came back as several steps, or
    // not as an undoable one, would fail there.
    for (int round = 1; round <= 2; ++round) {
      SCOPED_TRACE(round);
      QTest::keyClick(&text, Qt::Key_Z, Qt::ControlModifier);
      EXPECT_EQ(editor->text(), before);
      EXPECT_EQ(color_at(text, pin), blue);
      EXPECT_EQ(color_at(text, 0), green);
      // This undo has nothing to take back, and it must not cost the redo that the next key relies
      // on.
      editor->undo();
      EXPECT_EQ(editor->text(), before);
      QTest::keySequence(&text, QKeySequence(QKeySequence::Redo));
      EXPECT_EQ(editor->text(), after);
      // Checked for the two replacing cases as well: the edit itself left the text without
      // colours, but a redo has to end with them.
      EXPECT_EQ(color_at(text, after.indexOf("PIN 1 ")), blue);
    }
    EXPECT_TRUE(editor->dirty());
    // Other warnings may come from the platform the test runs on, so only those that name
    // QTextCursor count.
    EXPECT_TRUE(g_warnings.filter("QTextCursor").isEmpty()) << g_warnings.join("\n").toStdString();
    platform::qt::testing::save_screenshot(*editor, std::string("Editor.Undo.") + c.what);
    editor->set_dirty(false);
    editor->close();
    // Lets the events left over from closing run before the next case opens the same file name
    // again.
    QCoreApplication::processEvents();
  }
  qInstallMessageHandler(previous);
}

TEST_F(EditCommands, PasteReplacesASheetOfTheSameName) {
  const QString old_sheet = "/*## Begin Schematic Sheet: S1 ##*/\nold;\n/*## End Schematic Sheet: S1 ##*/";
  const QString new_sheet =
      "/*## Begin Schematic Sheet: S1 ##*/\nPIN 1 = n;\n/*## End Schematic Sheet: S1 ##*/";
  // A sheet is replaced only when its begin and end lines are both there and its name is exactly
  // the same. In the other two rows the old text must survive behind the pasted sheet.
  const struct {
    const char* what;
    QString text;
    QString expected;
  } cases[] = {
      {"the sheet is there", "a;\n" + old_sheet + "\nb;\n", "a;\n" + new_sheet + "\nb;\n"},
      {"sheet S10 is not S1", "a;\n" + QString(old_sheet).replace("S1 ", "S10 ") + "\n",
       "a;" + new_sheet + "\n" + QString(old_sheet).replace("S1 ", "S10 ") + "\n"},
      {"a sheet without its end pastes plainly", "a;\n/*## Begin Schematic Sheet: S1 ##*/\n",
       "a;" + new_sheet + "\n/*## Begin Schematic Sheet: S1 ##*/\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EditorWindow* editor = open("s.pld", c.text.toStdString());
    QGuiApplication::clipboard()->setText(new_sheet);
    // Position 2 lies between "a;" and its line end, so a plain paste yields "a;", the sheet and
    // then the line end. A replacement works elsewhere in the text and must not depend on this
    // place.
    set_caret(*editor, 2);
    editor->paste();
    EXPECT_EQ(editor->text(), c.expected);
    // The name is a char pointer; wrapping one side in a std::string compares the characters and
    // not the addresses.
    if (c.what == std::string("the sheet is there")) {
      EXPECT_EQ(editor->text_control().textCursor().position(), 2);  // the caret stays
      EXPECT_EQ(color_at(editor->text_control(), editor->text().indexOf("PIN")), QColor(0, 0, 255));
    }
    editor->set_dirty(false);
    editor->close();
  }
  // Nothing on the clipboard: nothing happens.
  EditorWindow* editor = open("e.pld", "x;\n");
  QGuiApplication::clipboard()->clear();
  editor->paste();
  EXPECT_EQ(editor->text(), "x;\n");
  // Cut, then Undo.
  set_caret(*editor, 1, 0);
  editor->cut();
  EXPECT_EQ(editor->text(), ";\n");
  // Cut has to leave the removed text on the clipboard, and the undo that follows restores the
  // window's text from the history.
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "x");
  editor->undo();
  EXPECT_EQ(editor->text(), "x;\n");
}

TEST_F(EditCommands, SymbolScanOfTheWindow) {
  EditorWindow* editor = open("d.pld", "PIN 1 = clk;\nPIN 3 = [x];\nFIELD f = [a0..1];\n");
  // Opening the file already scans it. The range [a0..1] counts as a0 and a1, the names come back
  // sorted, and [x] adds no name but one message.
  EXPECT_EQ(editor->symbols().names(), (std::vector<std::string>{"a0", "a1", "clk", "f"}));
  EXPECT_EQ(dialogs().messages(), QStringList{QString::fromStdString(symbol_syntax_message("[x]"))});
  // Edits change the list only when it is updated.
  editor->text_control().setPlainText("NODE = n;\n");
  EXPECT_EQ(editor->symbols().names().size(), 4u);
  editor->update_symbols();
  EXPECT_EQ(editor->symbols().names(), std::vector<std::string>{"n"});
  EXPECT_EQ(shell_->status_text(1), " ");
}

TEST_F(EditCommands, PrintsToPdf) {
  // The PDF is read back with two outside programs, so a machine without them skips the test
  // instead of failing it.
  if (!test_support::have_checker("pdftotext") || !test_support::have_checker("pdfinfo")) {
    GTEST_SKIP() << "pdftotext/pdfinfo (poppler-utils) are not installed";
  }
  std::string source;
  for (int i = 1; i <= 150; ++i) source += "PIN " + std::to_string(i) + " = line" + std::to_string(i) + ";\n";
  EditorWindow* editor = open("p.pld", source);
  QPrinter& printer = shell_->printer_;
  printer.setOutputFormat(QPrinter::PdfFormat);
  const struct {
    const char* what;
    bool select;
    std::optional<PrintRange> choice;
    int first, last;  // the lines expected
  } cases[] = {
      {"everything", false, PrintRange::All, 1, 150},
      {"the selection", true, PrintRange::Selection, 3, 4},
      {"everything though a selection is there", true, PrintRange::All, 1, 150},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QString pdf = QString::fromStdString(file(std::string(c.what) + ".pdf"));
    printer.setOutputFileName(pdf);
    const int from = editor->text().indexOf("PIN 3 ");
    const int to = editor->text().indexOf("PIN 5 ");
    if (c.select) {
      set_caret(*editor, to, from);
    } else {
      set_caret(*editor, 7);
    }
    dialogs().clear_log();
    dialogs().answer(c.choice);
    editor->print();
    // The question depends on whether text is selected, not on the choice made: the third case
    // logs "print selection" and still prints all 150 lines.
    EXPECT_EQ(dialogs().log(), QStringList{c.select ? "print selection" : "print"});
    const QString text = output_of("pdftotext", {"-layout", pdf, "-"});
    for (int i = 1; i <= 150; ++i) {
      const bool wanted = i >= c.first && i <= c.last;
      // The semicolon closes the number; without it "line1" would also be found in "line10" and
      // "line150".
      EXPECT_EQ(text.contains(QStringLiteral("line%1;").arg(i)), wanted) << i;
    }
    const QString info = output_of("pdfinfo", {pdf});
    // Takes what follows the "Pages:" label up to the end of that line. When the label is missing
    // the number is 0, which fails the lower bound below.
    const int pages = info.section("Pages:", 1).trimmed().section('\n', 0, 0).toInt();
    const int lines = c.last - c.first + 1;
    // A page holds some tens of lines of a 10-point font: 150 lines take a few pages.
    EXPECT_GE(pages, lines > 60 ? 2 : 1);
    // For 150 lines this allows up to 150 / 30 + 1 = 6 pages, for the two selected lines just one.
    EXPECT_LE(pages, lines / 30 + 1);
    // Printing everything moves the caret to the start; the selection stays otherwise.
    EXPECT_EQ(editor->text_control().textCursor().hasSelection(), c.choice == PrintRange::Selection);
  }
  // Cancel prints nothing and keeps the status bar.
  shell_->set_status_text(1, "before");
  // An empty optional of the print dialog's own answer type plays the user's Cancel.
  dialogs().answer(std::optional<PrintRange>());
  editor->print();
  EXPECT_EQ(shell_->status_text(1), "before");
}

TEST_F(EditCommands, PadsyncArgumentsSaveFirstAndExitStatus) {
  // Both "&" and an empty device name are passed on as "virtual"; a real name goes through
  // unchanged.
  EXPECT_EQ(padsync_arguments('f', "&", "/d/count"), (std::vector<std::string>{"-f", "virtual", "/d/count"}));
  EXPECT_EQ(padsync_arguments('b', "", "/d/count"), (std::vector<std::string>{"-b", "virtual", "/d/count"}));
  EXPECT_EQ(padsync_arguments('p', "p22v10", "/d/c"), (std::vector<std::string>{"-p", "p22v10", "/d/c"}));
  // A stand-in Padsync that logs its arguments, rewrites the design and ends with the
  // status the test asks for.
  const std::string log = file("argv.log");
  const std::string fake = root_ + "/dromstudio/Utility/padsync";
  // The bar after each argument shows where one ends, and the echo closes the line of a run. The
  // third argument is the design's path without its extension. The exit status is read from a file
  // on each run, so the test can change it without writing the script again.
  write_bytes(fake, "#!/bin/sh\nprintf '%s|' \"$@\" >> " + log + "\necho >> " + log +
                        "\necho 'PIN 7 = placed;' > \"$3.pld\"\nexit $(cat " + file("status") + ")\n");
  // A file just written is not executable, and the editor starts this one as a program.
  fs::permissions(fake, fs::perms::owner_all);
  write_bytes(file("status"), "0\n");
  EditorWindow* editor = open("count.pld", "PIN = placed;\n");
  shell_->state_.design_base = file("count");
  shell_->state_.device_name = "&";
  editor->run_padsync('f');
  EXPECT_EQ(read_bytes(log), "-f|virtual|" + file("count") + "|\n");
  // The new text comes from the script, so the window has read the design again after the run.
  EXPECT_EQ(editor->text(), "PIN 7 = placed;\n");
  EXPECT_TRUE(dialogs().log().isEmpty());
  // Unsaved edits: No cancels the command, Yes saves before Padsync runs.
  shell_->state_.device_name = "p22v10";
  editor->text_control().setPlainText("PIN = edited;\n");
  dialogs().answer(Answer::No);
  editor->run_padsync('b');
  EXPECT_EQ(editor->text(), "PIN = edited;\n");
  // The log still holds the single line of the first run: after No the program was not started at
  // all.
  EXPECT_EQ(read_bytes(log), "-f|virtual|" + file("count") + "|\n");
  dialogs().answer(Answer::Yes);
  // The status changes for the next run only; the script then rewrites the design as before but
  // reports a failure.
  write_bytes(file("status"), "1\n");
  editor->run_padsync('p');
  EXPECT_EQ(read_bytes(log), "-f|virtual|" + file("count") + "|\n-p|p22v10|" + file("count") + "|\n");
  EXPECT_EQ(dialogs().messages().last().toStdString(),
            "Padsync ended with exit status 1: the design source is left as it was; the copy made before the "
            "run is " +
                file("count") + ".bak.");
  // The Yes saved the edits before the run, and the failure afterwards does not mark the window as
  // changed again.
  EXPECT_FALSE(editor->dirty());
}

TEST_F(EditCommands, PadsyncWritesThePlacedNumbers) {
  const std::string fixtures = DROM_SOURCE_DIR "/tools/padsync/tests/fixtures/";
  // The program goes to the path from which the editor starts it, under the root directory of the
  // test's own installation.
  fs::copy_file(DROM_PADSYNC_PROGRAM, root_ + "/dromstudio/Utility/padsync");
  fs::copy_file(fixtures + "ctr.pld", file("ctr.pld"));
  fs::copy_file(fixtures + "ctr.plc", file("ctr.plc"));
  ::setenv("LIBDROM", DROM_PADSYNC_LIBRARY, 1);
  EditorWindow* editor = shell_->open_document(QString::fromStdString(file("ctr.pld")));
  shell_->state_.design_base = file("ctr");
  shell_->state_.device_name = "pad44";
  editor->run_padsync('b');
  ::unsetenv("LIBDROM");
  const std::string placed = read_bytes(fixtures + "ctr.placed.pld");
  EXPECT_EQ(editor->text().toStdString(), placed);
  // The copy is made before Padsync runs, so it equals the untouched fixture and not the placed
  // design.
  EXPECT_EQ(read_bytes(file("ctr.bak")), read_bytes(fixtures + "ctr.pld"));
}

// Padsync gets the IDE's device library in its environment, whatever this process has
// exported, and a failing Padsync's own message reaches the message window.
TEST_F(EditCommands, PadsyncGetsTheIdesLibraryAndShowsItsMessage) {
  const std::string fixtures = DROM_SOURCE_DIR "/tools/padsync/tests/fixtures/";
  fs::copy_file(DROM_PADSYNC_PROGRAM, root_ + "/dromstudio/Utility/padsync");
  // The first row has no library in the environment and the second a path that leads nowhere; both
  // succeed only if the editor hands over its own library. The third asks for a device that the
  // library does not hold.
  struct Case {
    const char* exported;  // LIBDROM of the IDE's own environment, nullptr: none
    const char* device;
    const char* message;  // Padsync's message, nullptr: it succeeds
  } cases[] = {
      {nullptr, "pad44", nullptr},
      {"/nowhere/drom.dl", "pad44", nullptr},
      {nullptr, "nosuch", "[0016ps] device not in library:  nosuch"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device + std::string(c.exported ? " exported" : ""));
    // A successful run has rewritten the design, so each case copies the fixtures again; without
    // overwrite_existing the copy would fail on the existing file.
    fs::copy_file(fixtures + "ctr.pld", file("ctr.pld"), fs::copy_options::overwrite_existing);
    fs::copy_file(fixtures + "ctr.plc", file("ctr.plc"), fs::copy_options::overwrite_existing);
    if (c.exported != nullptr)
      ::setenv("LIBDROM", c.exported, 1);
    else
      ::unsetenv("LIBDROM");
    shell_->shown_messages.clear();
    dialogs().clear_log();
    // The library that Padsync is expected to be given, in place of whatever LIBDROM says.
    shell_->state_.settings.library_name = DROM_PADSYNC_LIBRARY;
    EditorWindow* editor = shell_->open_document(QString::fromStdString(file("ctr.pld")));
    shell_->state_.design_base = file("ctr");
    shell_->state_.device_name = c.device;
    editor->run_padsync('b');
    ::unsetenv("LIBDROM");
    if (c.message == nullptr) {
      EXPECT_EQ(editor->text().toStdString(), read_bytes(fixtures + "ctr.placed.pld"));
      EXPECT_TRUE(shell_->shown_messages.isEmpty());
      EXPECT_TRUE(dialogs().messages().isEmpty());
    } else {
      // After a failure the window still shows the source. Padsync's own text goes to the message
      // window, while the dialog reports the exit status.
      EXPECT_EQ(editor->text().toStdString(), read_bytes(fixtures + "ctr.pld"));
      EXPECT_TRUE(shell_->shown_messages.contains(c.message))
          << shell_->shown_messages.join('|').toStdString();
      // An assertion that ends the test, because last() may not be called on an empty list.
      ASSERT_FALSE(dialogs().messages().isEmpty());
      EXPECT_TRUE(dialogs().messages().last().startsWith("Padsync ended with exit status 1"));
    }
    editor->close();
  }
}

// A design compiled and fitted for the QZV7100 (drom -j starts zorn7100): PadSync with the
// installed device library writes the fitted numbers, and the window shows them.
TEST_F(EditCommands, PadsyncReloadsAFittedDesign) {
  const std::string shared = DROM_SHARED_DIR;
  const std::string head =
      "NAME fit;\nPARTNO T1; REVISION A; DATE today; DESIGNER Tester; COMPANY Drom; ASSEMBLY Board; "
      "LOCATION U1;\n";
  const std::vector<std::string> names = {"a", "b", "y"};
  std::string source = head;
  // The pins have no numbers, which leaves them to the fitter and gives Padsync something to
  // write.
  for (const std::string& name : names) source += "PIN   = " + name + ";\n";
  source += "y = a & !b;\n";
  write_bytes(file("fit.pld"), source);
  QProcess drom;
  // The design is passed as a bare file name, so the program has to run in the directory that
  // holds it.
  drom.setWorkingDirectory(QString::fromStdString(work_));
  drom.start(QString::fromStdString(shared + "/drom"),
             {"-ju", QString::fromStdString(shared + "/drom.dl"), "qzv7100", "fit.pld"});
  ASSERT_TRUE(drom.waitForFinished(60000));
  ASSERT_EQ(drom.exitCode(), 0) << drom.readAllStandardOutput().toStdString();
  // The numbers of the placement file ("Pin   12  a  Comb ;").
  std::string placed = head;
  const std::string plc = read_bytes(file("fit.plc"));
  for (const std::string& name : names) {
    // The double blanks on both sides keep a one-letter name from matching inside another word.
    const std::size_t at = plc.find("  " + name + "  ");
    ASSERT_NE(at, std::string::npos) << plc;
    // In "Pin   12  a  Comb ;" the match starts right behind the 12. Searching backwards from the
    // 2 finds the blank before the 1, so start is at the 1 and the piece up to the match is "12".
    const std::size_t start = plc.rfind(' ', at - 1) + 1;
    // The expected text shares its head and its equation with the source, so the pin lines are the
    // only place where the two differ.
    placed += "PIN " + plc.substr(start, at - start) + " = " + name + ";\n";
  }
  placed += "y = a & !b;\n";

  fs::copy_file(DROM_PADSYNC_PROGRAM, root_ + "/dromstudio/Utility/padsync");
  ::setenv("LIBDROM", (shared + "/drom.dl").c_str(), 1);
  EditorWindow* editor = shell_->open_document(QString::fromStdString(file("fit.pld")));
  shell_->state_.design_base = file("fit");
  shell_->state_.device_name = "qzv7100";
  editor->run_padsync('b');
  ::unsetenv("LIBDROM");
  EXPECT_EQ(editor->text().toStdString(), placed);
  EXPECT_EQ(read_bytes(file("fit.bak")), source);
  EXPECT_TRUE(dialogs().messages().isEmpty());
}

TEST_F(EditCommands, NewDesignWritesTheTemplate) {
  const auto fill = [](const QString& name) {
    return [name](QDialog& dialog) {
      dialog.findChild<QLineEdit*>("ProjectName")->setText(name);
      // A fixed date makes the header the same on whatever day the test runs.
      dialog.findChild<QLineEdit*>("ProjDate")->setText("12/14/26");
      platform::qt::testing::save_screenshot(dialog, "Editor.NewDesignDialog");
      static_cast<NewDesignDialog&>(dialog).ok();
      // A refused name leaves the dialog open. It has to be cancelled here, or new_design would
      // not return.
      if (dialog.isVisible()) static_cast<NewDesignDialog&>(dialog).cancel();
    };
  };
  // Refused names keep the dialog open (here then cancelled).
  for (const QString& bad : {QString(33, 'a'), QString("   "), QString("../up"), QString("a/b")}) {
    // Registered before the call, since the dialog opens and closes inside new_design.
    when_modal("frmNewDesign", fill(bad));
    EXPECT_FALSE(new_design(*shell_, nullptr, false));
  }
  EXPECT_EQ(dialogs().messages(),
            (QStringList{"The design name is limited to 32 characters.", "A design name is required.",
                         "The design name may not hold \"/\" or \"..\".",
                         "The design name may not hold \"/\" or \"..\"."}));
  EXPECT_TRUE(shell_->windows_.isEmpty());
  // adder with 2 inputs, 1 output, no nodes; a file of that name is there already.
  write_bytes(file("adder.pld"), "old\n");
  dialogs().clear_log();
  // The answers are taken in the order of the questions: 2 input pins, "1 output" read as 1, and
  // "x" read as 0 pinnodes.
  for (const char* answer : {"2", "1 output", "x"}) dialogs().answer(std::optional<QString>(answer));
  when_modal("frmNewDesign", fill("adder"));
  EXPECT_TRUE(new_design(*shell_, nullptr, false));
  ASSERT_EQ(shell_->windows_.size(), 1);
  EditorWindow* editor = shell_->windows_.front();
  EXPECT_EQ(editor->windowTitle().toStdString(), file("adder.pld"));
  EXPECT_EQ(shell_->state_.design_base, file("adder"));
  const QString text = editor->text();
  EXPECT_TRUE(text.startsWith("Name     adder ;\nPartNo   00 ;\nDate     12/14/26 ;\n"));
  // Two inputs and one output make three pin lines, and the count of 0 leaves out the heading of
  // the nodes too.
  EXPECT_EQ(text.count("PIN     ="), 3);
  EXPECT_FALSE(text.contains("PINNODES"));
  // The last pin line ends in a blank and a line end, and the template adds four more.
  EXPECT_TRUE(text.endsWith(" \n\n\n\n\n"));
  EXPECT_EQ(shell_->recent, QStringList{QString::fromStdString(file("adder.pld"))});
  EXPECT_EQ(dialogs().log(), (QStringList{"input INPUT PINS: How many input pins are there",
                                          "input OUTPUT PINS: How many output pins are there",
                                          "input PINNODES: How many pinnodess are there"}));
  // The first save asks before replacing the file; No keeps it.
  dialogs().answer(Answer::No);
  EXPECT_FALSE(editor->save());
  EXPECT_EQ(read_bytes(file("adder.pld")), "old\n");
  dialogs().answer(Answer::Yes);
  EXPECT_TRUE(editor->save());
  EXPECT_EQ(read_bytes(file("adder.pld")), text.toStdString());
  EXPECT_TRUE(editor->save());  // asked once only
  EXPECT_EQ(dialogs().unanswered(), 0u);
  // A project stays current; New Project gives it up first.
  when_modal("frmNewDesign", fill("second"));
  new_design(*shell_, nullptr, false);
  // The window for "second" opens without touching the project, so the base is still that of
  // adder.
  EXPECT_EQ(shell_->state_.design_base, file("adder"));
  when_modal("frmNewDesign", fill("third"));
  new_design(*shell_, nullptr, true);
  EXPECT_EQ(shell_->state_.design_base, file("third"));
  // Of the calls in this test only the last one, made with true, gave up a project.
  EXPECT_EQ(shell_->closed_projects, 1);
}

}  // namespace edit_commands_test
}  // namespace drom::ide::testing
