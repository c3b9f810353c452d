// The document window against a faked frame and answered dialogs: layout and scrolling,
// keys, the close prompt, File > Save, Save As, Close and Exit, View and Help.
#include "waveform/view/document_window.hpp"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>
#include <filesystem>

#include "platform/qt/answering_dialogs.hpp"
#include "platform/qt/tests/scratch.hpp"
#include "tests/support/numbered_name.hpp"
#include "tests/support/without_file_rights.hpp"
#include "waveform/document/si_reader.hpp"
#include "waveform/view/tests/fake_frame.hpp"
#include "platform/qt/tests/menu_keys.hpp"

namespace drom::waveview {
namespace document_window_test {

namespace fs = std::filesystem;
using platform::qt::Answer;
using wavedoc::cSignal;

// Signals are named S1, S2 and so on, and each is filled with a single letter: '0' for odd k, '1'
// for even k. make_doc(3, 4) thus gives S1 low, S2 high, S3 low. nVectors is set before the loop
// because FillCells is passed the signal and the letter but no count.
std::unique_ptr<wavedoc::Document> make_doc(int rows, int vectors) {
  auto doc = std::make_unique<wavedoc::Document>();
  doc->ID = 7;
  // The count is held in 16 bits, so a test can ask for at most 32767 vectors.
  doc->nVectors = static_cast<std::int16_t>(vectors);
  for (int k = 1; k <= rows; ++k) {
    cSignal& s = doc->collSignals.Add(test_support::numbered("S", k), true);
    doc->FillCells(s, k % 2 == 0 ? '1' : '0');
  }
  return doc;
}

// Gives a test its own scratch directory, a recording frame and dialogs whose replies are queued
// beforehand with answer(). A test calls open() first, since window_ is empty until then, and
// queues the replies before the command that asks for them.
class DocumentWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The directory carries the name of the running test, so tests do not meet each other's files.
    dir_ = fs::path(platform::qt::testing::scratch_root()) /
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::create_directories(dir_);
    // Cells of 300 x 300 twips, set before a window is built; LayoutAndScrolling passes the same
    // 300 to ScrollMax for its expected ranges.
    frame_.settings.lGridWidth = 300;
    frame_.settings.lGridHeight = 300;
  }
  void TearDown() override {
    // The window is destroyed before its files are removed and while frame_ and dialogs_, which it
    // was built on, still exist.
    window_.reset();
    fs::remove_all(dir_);
  }
  DocumentWindow& open(int rows, int vectors) {
    // A second open() in the same test replaces the window and its document, so a reference
    // returned by an earlier call must not be used afterwards.
    window_ = std::make_unique<DocumentWindow>(make_doc(rows, vectors), frame_, dialogs_);
    window_->resize(900, 500);
    window_->show();
    // Delivers the pending show and resize events, so that the layout is settled before a test
    // reads it.
    QApplication::processEvents();
    return *window_;
  }
  // Runs a menu entry by its object name without opening the menu. The name must match exactly,
  // because the action found is used at once; a disabled action would not fire.
  void trigger(const char* name) { window_->action(QString::fromLatin1(name))->trigger(); }

  fs::path dir_;
  testing::FakeFrame frame_;
  platform::qt::AnsweringDialogs dialogs_;
  // Declared last so that it is destroyed first, ahead of the frame and dialogs it refers to.
  std::unique_ptr<DocumentWindow> window_;
};

TEST_F(DocumentWindowTest, LayoutAndScrolling) {
  DocumentWindow& w = open(40, 200);
  EXPECT_TRUE(w.hscroll().isEnabled());
  EXPECT_TRUE(w.vscroll().isEnabled());
  // The range follows from the number of cells, the length of the pane and the cell size: 200
  // vectors across the width, 40 rows down the height.
  EXPECT_EQ(w.hscroll().maximum(), ScrollMax(200, w.layout().chart.width, 300));
  EXPECT_EQ(w.vscroll().maximum(), ScrollMax(40, w.layout().chart.height, 300));
  EXPECT_EQ(w.layout().values.left - w.layout().names.left, 1300);
  // A vector is selected by hand in both the window's and the chart's state, to give the scroll
  // below something to clear.
  w.state().vectors.selected = 3;
  w.state().chart.sel_vector = 3;
  w.hscroll().setValue(10);
  // Scroll bars count from 0 and cells from 1, so the value 10 puts vector 11 first; likewise 5 on
  // the vertical bar puts row 6 first.
  EXPECT_EQ(w.state().first_vector, 11);
  EXPECT_EQ(w.chart().first_vector(), 11);
  EXPECT_EQ(w.state().vectors.selected, -1);  // scrolling clears the vector selection
  w.vscroll().setValue(5);
  EXPECT_EQ(w.chart().first_row(), 6);
  platform::qt::testing::save_screenshot(w);
  // The definition box takes 972 twips from the panes.
  const int before = w.layout().chart.height;
  trigger("mnuViewSignalDef");
  EXPECT_TRUE(frame_.settings.Equations);
  // Compared with the height read just before the command, so the check does not depend on the
  // absolute size of the pane.
  EXPECT_EQ(w.layout().chart.height, before - 972);
  platform::qt::testing::save_screenshot(w, "DocumentWindowTest.SignalDefinitions");
}

// View, Signal Definitions shows the selected signal's definition beside its whole
// caption.
// Every shortcut of the waveform window's menus is unique and reaches its entry: New and
// Open reach the frame, Save and Print their dialogs (cancelled here).
TEST_F(DocumentWindowTest, MenuShortcutsAreUniqueAndReachTheirCommands) {
  DocumentWindow& w = open(3, 4);
  platform::qt::testing::expect_menu_keys_reach_their_entries(w, w.chart(), *w.menu_bar());
  // The list is searched rather than compared whole, because the other entries triggered by the
  // key check may record calls as well.
  EXPECT_NE(std::find(frame_.calls.begin(), frame_.calls.end(), "New"), frame_.calls.end());
  EXPECT_NE(std::find(frame_.calls.begin(), frame_.calls.end(), "Open"), frame_.calls.end());
  w.document().bModified = false;
  platform::qt::testing::save_screenshot(w);
}

TEST_F(DocumentWindowTest, SignalDefinitionShowsTheSelectedSignal) {
  DocumentWindow& w = open(3, 4);
  // Item counts from 1, so this is S2. The line break and the indent are there to show that the
  // box keeps the text unaltered.
  w.document().collSignals.Item(2).Equation = "Y =>\n    A & B";
  // Switched off explicitly, so that the command has to turn the box on whatever the setting's
  // default is.
  frame_.settings.Equations = false;
  trigger("mnuViewSignalDef");
  ASSERT_TRUE(frame_.settings.Equations);
  w.state().sel_signal = 2;
  // Writing sel_signal directly tells nobody, so the names pane's signal is emitted by hand to
  // make the window refresh the box.
  emit w.names().selectionChanged();
  QApplication::processEvents();
  auto* box = w.findChild<QTextEdit*>();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->toPlainText(), "Y =>\n    A & B");
  QLabel* caption = nullptr;
  // The caption is found by its text among all labels of the window; if the wording changes,
  // caption stays null and the assertion below stops the test.
  for (QLabel* label : w.findChildren<QLabel*>())
    if (label->text() == "Signal Definition:") caption = label;
  ASSERT_NE(caption, nullptr);
  // A label at least as wide as its size hint shows its whole text; the next check puts the box to
  // the right of the label's end, so that they do not overlap.
  EXPECT_GE(caption->width(), caption->sizeHint().width());
  EXPECT_GT(box->x(), caption->x() + caption->width());
  platform::qt::testing::save_screenshot(w);
  // -1 means no signal is selected, and the box must then be emptied rather than keep S2's
  // definition.
  w.state().sel_signal = -1;
  emit w.names().selectionChanged();
  EXPECT_EQ(box->toPlainText(), "");
}

// With no cells in either direction there is nothing to scroll to, so both bars are disabled.
TEST_F(DocumentWindowTest, NoSignalsNoScrolling) {
  DocumentWindow& w = open(0, 0);
  EXPECT_FALSE(w.hscroll().isEnabled());
  EXPECT_FALSE(w.vscroll().isEnabled());
}

TEST_F(DocumentWindowTest, Keys) {
  DocumentWindow& w = open(40, 200);
  // The steps build on one another: each row gives the state after its key, starting from where
  // the row before left off. Plain arrows move a selection, which enters at 1 and leaves to -1
  // when moved back from 1. Shift+Down and Ctrl+Right scroll by one cell. A page is 5 cells: 1
  // becomes 6, then 1 again, then stops at 0. Alt turns PageDown horizontal, and Shift does so for
  // Home and End.
  const struct {
    int key;
    Qt::KeyboardModifiers mods;
    int sel_signal, sel_vector, hvalue, vvalue;
  } steps[] = {
      {Qt::Key_Down, Qt::NoModifier, 1, -1, 0, 0},
      {Qt::Key_Down, Qt::NoModifier, 2, -1, 0, 0},
      {Qt::Key_Up, Qt::NoModifier, 1, -1, 0, 0},
      {Qt::Key_Up, Qt::NoModifier, -1, -1, 0, 0},
      {Qt::Key_Up, Qt::NoModifier, -1, -1, 0, 0},
      {Qt::Key_Right, Qt::NoModifier, -1, 1, 0, 0},
      {Qt::Key_Right, Qt::NoModifier, -1, 2, 0, 0},
      {Qt::Key_Left, Qt::NoModifier, -1, 1, 0, 0},
      {Qt::Key_Left, Qt::NoModifier, -1, -1, 0, 0},
      {Qt::Key_Down, Qt::ShiftModifier, -1, -1, 0, 1},
      {Qt::Key_PageDown, Qt::NoModifier, -1, -1, 0, 6},
      {Qt::Key_PageUp, Qt::NoModifier, -1, -1, 0, 1},
      {Qt::Key_PageUp, Qt::NoModifier, -1, -1, 0, 0},
      {Qt::Key_Right, Qt::ControlModifier, -1, -1, 1, 0},
      {Qt::Key_PageDown, Qt::AltModifier, -1, -1, 6, 0},
      {Qt::Key_Home, Qt::ShiftModifier, -1, -1, 0, 0},
      {Qt::Key_End, Qt::NoModifier, -1, -1, 0, w.vscroll().maximum()},
      {Qt::Key_End, Qt::ShiftModifier, -1, -1, w.hscroll().maximum(), w.vscroll().maximum()},
      {Qt::Key_Home, Qt::NoModifier, -1, -1, w.hscroll().maximum(), 0},
      {Qt::Key_Left, Qt::ShiftModifier, -1, -1, w.hscroll().maximum() - 1, 0},
  };
  int k = 0;
  for (const auto& s : steps) {
    // The trace number is the one-based position of the step in the table.
    SCOPED_TRACE(++k);
    QTest::keyClick(&w.chart(), static_cast<Qt::Key>(s.key), s.mods);
    EXPECT_EQ(w.state().sel_signal, s.sel_signal);
    EXPECT_EQ(w.state().vectors.selected, s.sel_vector);
    EXPECT_EQ(w.hscroll().value(), s.hvalue);
    EXPECT_EQ(w.vscroll().value(), s.vvalue);
  }
  // Sent to the names pane instead of the chart, so help is shown to work from there too; back()
  // looks just at the newest call.
  QTest::keyClick(&w.names(), Qt::Key_F1);
  EXPECT_EQ(frame_.calls.back(), "Help Wavoria Overview");
}

// The selection is not limited by the number of vectors: with none at all, Right still goes from
// -1 to 1.
TEST_F(DocumentWindowTest, RightKeySelectsVectorOneWithoutVectors) {
  DocumentWindow& w = open(2, 0);
  QTest::keyClick(&w.chart(), Qt::Key_Right);
  EXPECT_EQ(w.state().vectors.selected, 1);
}

// The close box of a changed document: the answers and what becomes of the window.
TEST_F(DocumentWindowTest, ClosePrompt) {
  // The replies are listed in the order the dialogs ask for them. An empty optional is a cancelled
  // file dialog, which cancels the closing too, so that window stays open although the first
  // answer was Yes.
  const struct {
    const char* name;
    bool untitled;
    std::vector<platform::qt::AnsweringDialogs::Reply> replies;
    bool closed;
    bool file_written;
  } cases[] = {
      {"cancel", false, {Answer::Cancel}, false, false},
      {"no", false, {Answer::No}, true, false},
      {"yes", false, {Answer::Yes}, true, true},
      {"yes_untitled_save_as_cancelled", true, {Answer::Yes, std::optional<QString>()}, false, false},
      {"yes_untitled_saved", true, {Answer::Yes, std::optional<QString>("saved.si")}, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DocumentWindow& w = open(2, 3);
    const fs::path file = dir_ / "saved.si";
    // The cases share one file name, so a file left by an earlier case would falsify file_written.
    fs::remove(file);
    // A titled document already has its path, so Yes writes there without a file dialog. The
    // untitled cases leave the document as built, and Yes leads to Save As.
    if (!c.untitled) {
      w.document().bUntitled = false;
      w.document().sSIFile = file.string();
      w.document().sProjFile = (dir_ / "saved").string();
    }
    w.document().bModified = true;
    for (const auto& r : c.replies) {
      // The name in the table just marks a dialog that is accepted; it is replaced by the full
      // path in the scratch directory. Cancelled dialogs and button answers pass through
      // unchanged.
      if (const auto* text = std::get_if<std::optional<QString>>(&r); text != nullptr && text->has_value()) {
        dialogs_.answer(std::optional<QString>(QString::fromStdString(file.string())));
      } else {
        dialogs_.answer(r);
      }
    }
    // Emptied right before closing, so that whatever is recorded afterwards comes from close()
    // itself.
    frame_.calls.clear();
    const bool closed = w.close();
    EXPECT_EQ(closed, c.closed);
    EXPECT_EQ(fs::exists(file), c.file_written);
    // The fixture still owns the closed window, so its document can be read here.
    EXPECT_EQ(w.document().collSignals.count(), 2);  // the edits are still there
    // No reply may be left over: a leftover would mean that an expected question was not asked,
    // and it would answer the next case's first one.
    EXPECT_EQ(dialogs_.unanswered(), 0U);
    EXPECT_EQ(frame_.calls.empty(), !c.closed);
    dialogs_.clear_log();
  }
}

TEST_F(DocumentWindowTest, ExitAsksOnceAndNeverSavesTheEmptiedDocument) {
  const fs::path file = dir_ / "kept.si";
  const struct {
    const char* name;
    std::vector<Answer> answers;
    bool closed;
    std::size_t questions;
  } cases[] = {{"no", {Answer::No}, true, 1}, {"yes", {Answer::Yes}, true, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    {
      // Rewritten for each case, so that both start from the same known text and the Yes case
      // cannot influence another.
      std::FILE* f = std::fopen(file.c_str(), "w");
      std::fputs("original\n", f);
      std::fclose(f);
    }
    DocumentWindow& w = open(2, 3);
    w.document().bUntitled = false;
    w.document().sSIFile = file.string();
    w.document().bModified = true;
    for (Answer a : c.answers) dialogs_.answer(a);
    // The odd capitals belong to the action's name and must be kept for the lookup to succeed.
    trigger("mnuFIleExit");
    EXPECT_EQ(w.isVisible(), !c.closed);
    // One log entry means that one question was asked on the whole way out; the joined log is
    // printed on failure to show any extra ones.
    EXPECT_EQ(static_cast<std::size_t>(dialogs_.log().size()), c.questions)
        << dialogs_.log().join("|").toStdString();
    EXPECT_TRUE(dialogs_.log().front().contains("Do you want to save the file"));
    // After "No" the file keeps its text; after "Yes" it holds the document, not an empty one.
    QFile f(QString::fromStdString(file.string()));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    if (c.answers.front() == Answer::No) {
      EXPECT_EQ(text, "original\n");
    } else {
      // S1 is the first signal's name, so finding it shows that the signals were still in the
      // document when it was written.
      EXPECT_TRUE(text.contains("S1")) << text.toStdString();
    }
    dialogs_.clear_log();
  }
  // A window without signals closes without the question.
  DocumentWindow& w = open(0, 0);
  trigger("mnuFileClose");
  EXPECT_FALSE(w.isVisible());
  EXPECT_TRUE(dialogs_.log().isEmpty());
}

TEST_F(DocumentWindowTest, ExitWithSaveAsCancelledKeepsTheWindow) {
  // The document is left untitled, so Yes needs a file name and a second dialog follows the
  // question.
  DocumentWindow& w = open(2, 3);
  w.document().bModified = true;
  dialogs_.answer(Answer::Yes);
  dialogs_.answer(std::optional<QString>());
  trigger("mnuFileClose");
  // Cancelling that dialog abandons the close as a whole: the window, both signals and the changed
  // mark all stay.
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(w.document().collSignals.count(), 2);
  EXPECT_TRUE(w.document().bModified);
}

TEST_F(DocumentWindowTest, FailedSaveKeepsTheDocumentChanged) {
  DocumentWindow& w = open(2, 3);
  const fs::path locked = dir_ / "locked";
  fs::create_directories(locked);
  const fs::path file = locked / "ro.si";
  {
    std::FILE* f = std::fopen(file.c_str(), "w");
    std::fclose(f);
  }
  // Write permission is taken from the directory, not the file, so entries in it cannot be
  // created, renamed or removed. This has to come after the file is made, which needs that very
  // permission.
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
  w.document().bUntitled = false;
  w.document().sSIFile = file.string();
  w.document().bModified = true;
  {
    // The guard's scope covers just the save, so the rest of the test runs with its usual rights.
    const test_support::WithoutFileRights unprivileged;  // root writes into any directory
    trigger("mnuFileSave");
  }
  EXPECT_TRUE(w.document().bModified);
  ASSERT_EQ(dialogs_.messages().size(), 1);
  // Save As into a directory that does not exist: reported, the name stays.
  dialogs_.clear_log();
  // Remembered before the attempt, because a Save As that fails must leave both the caption and
  // sSIFile as they were.
  const QString caption = w.Caption();
  dialogs_.answer(std::optional<QString>(QString::fromStdString((dir_ / "missing" / "x.si").string())));
  trigger("mnuFileSaveAs");
  EXPECT_EQ(w.Caption(), caption);
  EXPECT_EQ(w.document().sSIFile, file.string());
  EXPECT_EQ(dialogs_.messages().size(), 1);
  // Given back here so that TearDown can delete the directory and the file in it.
  fs::permissions(locked, fs::perms::owner_all);
  // Save As that writes: the document takes the name.
  dialogs_.answer(std::optional<QString>(QString::fromStdString((dir_ / "new.si").string())));
  trigger("mnuFileSaveAs");
  EXPECT_EQ(w.Caption().toStdString(), (dir_ / "new.si").string());
  EXPECT_FALSE(w.document().bModified);
  // The project path is the chosen path without its .si extension.
  EXPECT_EQ(w.document().sProjFile, (dir_ / "new").string());
  // Two choices since the log was cleared: the path in the missing directory and this one, so
  // index 1 is the successful Save As.
  ASSERT_EQ(dialogs_.file_choices().size(), 2U);
  EXPECT_EQ(dialogs_.file_choices()[1].filter, "Simulation Files (*.si);;All Files (*)");
}

TEST_F(DocumentWindowTest, FileViewHelp) {
  DocumentWindow& w = open(2, 3);
  trigger("mnuFileNew");
  trigger("mnuFileOpen");
  // The entry's number is the position in the fake's recent list, counted from 0. Position 1 is
  // empty, which hides the entry; position 2 holds /w/c.si, which the next command opens.
  EXPECT_FALSE(w.action("mnuFileMRU1")->isVisible());
  trigger("mnuFileMRU2");
  trigger("mnuHelpAbout");
  EXPECT_EQ(frame_.calls, (std::vector<std::string>{"New", "Open", "OpenFile /w/c.si", "About"}));
  trigger("mnuViewToolbar");
  EXPECT_FALSE(frame_.toolbar);
  trigger("mnuViewStatusBar");
  EXPECT_FALSE(frame_.statusbar);
  trigger("mnuViewGrid");
  // The grid switch must reach both the frame's settings and the chart's own state.
  EXPECT_FALSE(frame_.settings.Grid);
  EXPECT_FALSE(w.state().chart.show_grid);
  trigger("mnuViewWideSignals");
  EXPECT_TRUE(w.state().chart.wide);
  // Help without a help file.
  trigger("mnuHelpContents");
  // The fake's HelpContents returns false as long as has_help is unset, and the window answers
  // that with a message.
  ASSERT_EQ(dialogs_.messages().size(), 1);
  EXPECT_EQ(dialogs_.messages()[0],
            "Unable to display Help Contents. There is no Help associated with this project.");
  // Source of a never-saved document: No does nothing, Yes opens a temporary copy.
  frame_.calls.clear();
  dialogs_.answer(Answer::No);
  trigger("mnuViewSource");
  EXPECT_TRUE(frame_.calls.empty());
  dialogs_.answer(Answer::Yes);
  trigger("mnuViewSource");
  ASSERT_EQ(frame_.calls.size(), 1U);
  const std::string call = frame_.calls[0];
  EXPECT_NE(call.find("/~SM"), std::string::npos) << call;
  EXPECT_NE(call.find(" temporary"), std::string::npos);
  // Cuts the path out of the recorded call: "LoadEditor " has 11 characters and " temporary" has
  // 10. For "LoadEditor /t/~SM1 temporary", 28 characters long, 7 remain, which are /t/~SM1.
  const std::string temp = call.substr(11, call.size() - 11 - 10);
  EXPECT_TRUE(fs::exists(temp)) << temp;
  // The test deletes the copy itself, since TearDown clears nothing but the test's own directory.
  fs::remove(temp);
  // Writing the temporary copy does not count as a save, so the document still has no name.
  EXPECT_TRUE(w.document().bUntitled);
  const QStringList captions = {w.menu_bar()->actions()[0]->text(), w.menu_bar()->actions()[1]->text(),
                                w.menu_bar()->actions()[3]->text(), w.menu_bar()->actions()[4]->text()};
  EXPECT_EQ(captions, (QStringList{"&File", "&View", "Si&mulator", "&Help"}));
}

TEST_F(DocumentWindowTest, SimulatorMenu) {
  DocumentWindow& w = open(2, 3);
  // The runs and the library are the frame's.
  for (const char* name : {"mnuSimulatorRun", "mnuSimulatorCompile", "mnuSimulatorSetLibrary"}) trigger(name);
  EXPECT_EQ(frame_.calls, (std::vector<std::string>{"RunSimulator", "CompileAndSimulate", "SetLibrary"}));
  // Assign makes the results the expected values.
  cSignal& s = w.document().collSignals.Item(1);
  // Vector counts from 0, so index 1 is the cell that the status text calls {2}. S1 was filled
  // with '0', so an 'H' in Expected can come only from the assignment.
  s.Vector[1].Actual = wavedoc::Letter::FromChar('H');
  // Cleared after the cell is prepared, so that the mark found below was set by the command.
  w.document().bModified = false;
  trigger("mnuSimulatorAssign");
  EXPECT_EQ(s.Vector[1].Expected.ch(), 'H');
  EXPECT_TRUE(w.document().bModified);
  w.document().bModified = false;
}

TEST_F(DocumentWindowTest, StatusText) {
  DocumentWindow& w = open(2, 3);
  // The first letter is the expected one, the second the actual one. They differ here, so the
  // message has to name both.
  w.document().collSignals.Item(2).Vector[1] = {wavedoc::Letter::FromChar('H'),
                                                wavedoc::Letter::FromChar('L')};
  w.StatusBarMsg(1, 2);
  EXPECT_EQ(frame_.status, "S1{2} : Drive Input Low");
  w.StatusBarMsg(2, 2);
  EXPECT_EQ(frame_.status, "S2{2} :  Expected: Test Output High   Actual: Test Output Low");
  const std::size_t calls = frame_.calls.size();
  w.StatusBarMsg(2, 2);  // the same text is not set again
  // The fake records each SetStatusText call, so an unchanged count proves that the repeated
  // message was held back.
  EXPECT_EQ(frame_.calls.size(), calls);
}

}  // namespace document_window_test
}  // namespace drom::waveview
