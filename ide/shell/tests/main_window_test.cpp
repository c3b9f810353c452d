#include "ide/shell/main_window.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextFragment>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>

#include "ide/editor/document_text.hpp"
#include "ide/editor/editor_window.hpp"
#include "ide/editor/highlight_apply.hpp"
#include "ide/editor/new_design_dialog.hpp"
#include "platform/gui/help_index.hpp"
#include "ide/shell/settings.hpp"
#include "ide/shell/small_dialogs.hpp"
#include "ide/shell/tests/dialog_catcher.hpp"
#include "ide/shell/tests/frame_fixture.hpp"
#include "platform/process.hpp"
#include "platform/qt/answering_dialogs.hpp"
#include "platform/qt/registry_key.hpp"
#include "platform/qt/tests/program_loop.hpp"
#include "platform/qt/tests/scratch.hpp"
#include "tests/support/non_regular_files.hpp"

namespace drom::ide {
namespace main_window_test {

using platform::qt::Answer;
using platform::qt::AnsweringDialogs;
namespace fs = std::filesystem;

std::string read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_bytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

QColor color_at(QTextEdit& text, int position) {
  QTextCursor cursor(text.document());
  cursor.setPosition(position + 1);
  return cursor.charFormat().foreground().color();
}

// A main window over a scratch installation, loaded and shown; the files of a test live
// in work_. Every test shows the frame: its picture, named after the test, is kept.
class Frame : public testing::FrameTest {};

TEST_F(Frame, OpenAndSaveRoundTripByteForByte) {
  // Every character code but CR, with LF line ends; then the same with CR LF line ends.
  std::string all;
  for (int c = 0; c < 256; ++c) {
    if (c != '\r') all += static_cast<char>(c);
  }
  std::string crlf;
  for (char ch : all) {
    if (ch == '\n') crlf += '\r';
    crlf += ch;
  }
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"lf.pld", "PIN 1 = a; /* x */\nNODE\tb;\n\n" + all + "\nlast line without end"},
      {"crlf.pld", "PIN 1 = a;\r\n\r\n" + crlf + "\r\n"},
      {"empty.txt", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    write_bytes(file(c.name), c.bytes);
    EditorWindow* editor = open(c.name);
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->dirty());
    EXPECT_EQ(editor->windowTitle().toStdString(), file(c.name));
    ASSERT_TRUE(editor->save_file());
    EXPECT_EQ(read_bytes(file(c.name)), c.bytes);
  }
  EXPECT_TRUE(dialogs_.log().isEmpty());
  // Nothing but the files is left in the directory.
  EXPECT_EQ(std::distance(fs::directory_iterator(work_), fs::directory_iterator()), 3);
}

// Every kind of line end survives an open and a save, lone CRs and mixed ends included;
// an edit changes the ends of the lines it touched only.
TEST_F(Frame, LineEndsOfEveryKindSurviveOpenAndSave) {
  std::string all;
  for (int c = 0; c < 256; ++c) all += static_cast<char>(c);  // CR and LF among them
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"cr.pld", "PIN 1 = a;\rPIN 2 = b;\r\ry = a & b;\r"},
      {"mixed.pld", "PIN 1 = a;\r\nNODE b;\rc = a;\n\r\nlast"},
      {"all.txt", all + "\r" + all + "\r\n" + all},
      {"cr_cr_lf.txt", "a\r\r\nb\n\r"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    write_bytes(file(c.name), c.bytes);
    EditorWindow* editor = open(c.name);
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->save_file());
    EXPECT_EQ(read_bytes(file(c.name)), c.bytes);
    ASSERT_TRUE(editor->close());
  }
  // Line 2 of the mixed file changed and a line typed after line 3: both take the file's
  // first end (CR LF); the other lines, line 3 among them, keep theirs.
  EditorWindow* editor = open("mixed.pld");
  QTextCursor cursor(editor->text_control().document()->findBlockByNumber(1));
  cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  cursor.insertText("NODE q;");
  cursor.movePosition(QTextCursor::NextBlock);
  cursor.movePosition(QTextCursor::EndOfBlock);
  cursor.insertText("\nd = c;");
  EXPECT_TRUE(editor->dirty());
  ASSERT_TRUE(editor->save_file());
  EXPECT_EQ(read_bytes(file("mixed.pld")), "PIN 1 = a;\r\nNODE q;\r\nc = a;\nd = c;\r\n\r\nlast");
}

TEST_F(Frame, OpeningSetsCaptionRecentFilesAndDesign) {
  write_bytes(file("a.pld"), "PIN 1 = a;\n");
  write_bytes(file("t.txt"), "PIN 1 = a;\n");
  write_bytes(file("s.si"), "x\n");
  EditorWindow* design = open("a.pld");
  EXPECT_EQ(state_.design_base, file("a"));
  EXPECT_EQ(color_at(design->text_control(), 0), QColor(0, 0, 255));
  EditorWindow* text = open("t.txt");
  EXPECT_NE(color_at(text->text_control(), 0), QColor(0, 0, 255));  // no colouring outside designs
  open("s.si");
  EXPECT_EQ(state_.design_base, file("a"));
  open("a.pld");
  EXPECT_EQ(state_.settings.mru_files, (RecentFiles{file("a.pld"), file("s.si"), file("t.txt"), "", "", ""}));
  EXPECT_EQ(state_.settings.last_dir, work_ + "/");
  EXPECT_EQ(window_->action("mnuFileMru0")->text().toStdString(), file("a.pld"));
  EXPECT_TRUE(window_->action("mnuFileMru2")->isVisible());
  EXPECT_FALSE(window_->action("mnuFileMru3")->isVisible());
  EXPECT_EQ(design->action("mnuFileMru1")->text().toStdString(), file("s.si"));
  // A missing file: its message, a window with its name and an empty text, no entry.
  EditorWindow* missing = open("missing.pld");
  EXPECT_EQ(dialogs_.messages(), QStringList{"The file " + QString::fromStdString(file("missing.pld")) +
                                             " doesn't exist. New File assumed"});
  EXPECT_EQ(missing->windowTitle().toStdString(), file("missing.pld"));
  EXPECT_EQ(state_.settings.mru_files[0], file("a.pld"));
}

TEST_F(Frame, WindowNumbersAndUntitledNumbersOnlyGrow) {
  EditorWindow* one = window_->open_document();
  EditorWindow* two = window_->open_document();
  EXPECT_EQ(one->windowTitle(), "Untitled 1");
  EXPECT_EQ(two->windowTitle(), "Untitled 2");
  const int one_id = one->id();
  ASSERT_TRUE(one->close());
  EditorWindow* three = window_->open_document();
  EXPECT_EQ(three->windowTitle(), "Untitled 3");
  EXPECT_NE(three->id(), two->id());
  EXPECT_NE(three->id(), one_id);
  EXPECT_EQ(window_->documents().size(), 2);
}

TEST_F(Frame, ClosingAChangedWindowAsks) {
  struct Case {
    const char* what;
    Answer answer;
    bool closes;
    bool saved;
  } cases[] = {
      {"Yes saves and closes", Answer::Yes, true, true},
      {"No closes without saving", Answer::No, true, false},
      {"Cancel keeps the window", Answer::Cancel, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write_bytes(file("c.pld"), "old\n");
    EditorWindow* editor = open("c.pld");
    editor->text_control().setPlainText("new\n");
    ASSERT_TRUE(editor->dirty());
    dialogs_.clear_log();
    dialogs_.answer(c.answer);
    EXPECT_EQ(editor->close(), c.closes);
    EXPECT_EQ(dialogs_.log(), QStringList{"message Save File: Save changes to " +
                                          QString::fromStdString(file("c.pld")) + "?"});
    EXPECT_EQ(read_bytes(file("c.pld")), c.saved ? "new\n" : "old\n");
    if (!c.closes) {
      EXPECT_EQ(editor->text(), "new\n");
      editor->set_dirty(false);
      editor->close();
    }
    QCoreApplication::processEvents();
  }
  // An unchanged window asks nothing.
  dialogs_.clear_log();
  EXPECT_TRUE(open("c.pld")->close());
  EXPECT_TRUE(dialogs_.log().isEmpty());
}

TEST_F(Frame, AFailedSaveOrCancelledSaveAsKeepsTheWindowAndStopsExit) {
  write_bytes(file("r.pld"), "old\n");
  EditorWindow* editor = open("r.pld");
  editor->text_control().setPlainText("new\n");
  fs::permissions(work_, fs::perms::owner_read | fs::perms::owner_exec);
  const bool can_block = ::access(work_.c_str(), W_OK) != 0;  // root writes anyway
  if (can_block) {
    dialogs_.answer(Answer::Yes);
    EXPECT_FALSE(editor->close());
    EXPECT_EQ(dialogs_.messages().last(), "Cannot save file, the folder it is in is write-protected");
    EXPECT_TRUE(editor->dirty());
  }
  fs::permissions(work_, fs::perms::owner_all);

  EditorWindow* untitled = window_->open_document();
  untitled->text_control().setPlainText("text");
  dialogs_.clear_log();
  dialogs_.answer(Answer::Yes);
  dialogs_.answer(std::optional<QString>());  // Save As cancelled
  EXPECT_FALSE(untitled->close());
  EXPECT_EQ(dialogs_.log().size(), 2);
  EXPECT_TRUE(window_->documents().contains(untitled));

  // Exit: the untitled window's Cancel stops it; the program keeps running.
  dialogs_.answer(Answer::No);      // r.pld
  dialogs_.answer(Answer::Cancel);  // Untitled 1
  window_->file_exit();
  EXPECT_TRUE(window_->isVisible());
  EXPECT_TRUE(window_->documents().contains(untitled));
}

TEST_F(Frame, ExitAsksEveryChangedWindowBeforeClosingAny) {
  write_bytes(file("a.pld"), "a\n");
  write_bytes(file("b.pld"), "b\n");
  EditorWindow* unchanged = open("a.pld");
  EditorWindow* changed = open("b.pld");
  changed->text_control().setPlainText("B\n");
  dialogs_.clear_log();
  dialogs_.answer(Answer::Cancel);
  window_->action("mnuFileExit")->trigger();
  QCoreApplication::processEvents();
  // Cancel leaves every window open, the unchanged one included.
  EXPECT_TRUE(window_->isVisible());
  ASSERT_EQ(window_->documents(), (QList<EditorWindow*>{unchanged, changed}));
  EXPECT_TRUE(unchanged->isVisible());
  EXPECT_EQ(dialogs_.log(),
            QStringList{"message Save File: Save changes to " + QString::fromStdString(file("b.pld")) + "?"});
  platform::qt::testing::save_screenshot(*window_, "Frame.ExitCancelled");
  // The editor's own File, Exit, answered No: every window closes and nothing is saved.
  dialogs_.answer(Answer::No);
  changed->action("mnuFileExit")->trigger();
  QCoreApplication::processEvents();
  EXPECT_FALSE(window_->isVisible());
  EXPECT_TRUE(window_->documents().isEmpty());
  EXPECT_EQ(read_bytes(file("b.pld")), "b\n");
  EXPECT_EQ(dialogs_.log().size(), 2);
  screenshot_ = false;  // the frame is closed; its picture was taken above
}

// A save refused by the system says why: the file or its folder write-protected (its
// permissions), a read-only file system, a file in use; the text stays changed.
TEST_F(Frame, AFailedSaveSaysWhy) {
  write_bytes(file("w.pld"), "old\n");
  EditorWindow* editor = open("w.pld");
  editor->text_control().setPlainText("new\n");
  fs::permissions(file("w.pld"), fs::perms::owner_read);
  if (::access(file("w.pld").c_str(), W_OK) != 0) {  // root writes anyway
    EXPECT_FALSE(editor->save_file());
    EXPECT_EQ(dialogs_.messages(), QStringList{"Cannot save file, it is write-protected"});
    EXPECT_EQ(dialogs_.log().last(), "message Save File Error: Cannot save file, it is write-protected");
    EXPECT_TRUE(editor->dirty());
    EXPECT_EQ(read_bytes(file("w.pld")), "old\n");
  }
  fs::permissions(file("w.pld"), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_TRUE(editor->save_file());
  // The causes the system names by their error numbers alone.
  const QString path = QString::fromStdString(file("w.pld"));
  EXPECT_EQ(save_error_text(EROFS, path), "Cannot save file, it is on a read-only file system");
  EXPECT_EQ(save_error_text(EBUSY, path), "Cannot save file, it is in use by another application");
  EXPECT_EQ(save_error_text(ETXTBSY, path), "Cannot save file, it is in use by another application");
  EXPECT_EQ(save_error_text(ENOSPC, path).toStdString(), platform::error_text(ENOSPC));
}

// Exit asks about each changed window with that window in front, not the one that was.
TEST_F(Frame, ExitBringsTheWindowItAsksAboutToTheFront) {
  write_bytes(file("a.pld"), "a\n");
  write_bytes(file("b.pld"), "b\n");
  EditorWindow* changed = open("a.pld");
  EditorWindow* front = open("b.pld");
  changed->text_control().setPlainText("A\n");
  window_->mdi_area().setActiveSubWindow(front);
  QCoreApplication::processEvents();
  ASSERT_EQ(window_->mdi_area().currentSubWindow(), front);
  dialogs_.clear_log();
  dialogs_.answer(Answer::Cancel);
  window_->action("mnuFileExit")->trigger();
  QCoreApplication::processEvents();
  EXPECT_EQ(dialogs_.log(),
            QStringList{"message Save File: Save changes to " + QString::fromStdString(file("a.pld")) + "?"});
  EXPECT_TRUE(window_->isVisible());
  EXPECT_EQ(window_->mdi_area().currentSubWindow(), changed);
  EXPECT_EQ(window_->mdi_area().subWindowList(QMdiArea::StackingOrder).last(), changed);
  // An unchanged window asks nothing and stays where it is.
  changed->set_dirty(false);
  window_->mdi_area().setActiveSubWindow(front);
  QCoreApplication::processEvents();
  EXPECT_TRUE(changed->ask_to_close());
  EXPECT_EQ(window_->mdi_area().currentSubWindow(), front);
}

// A design whose file has become a link to a device node (a pipe where mknod is not
// allowed) is not saved over it: the access message, the node still a node, the link still
// a link, the text still changed. A link to a regular file is saved there and stays a link.
TEST_F(Frame, SaveThroughALinkWritesOnlyARegularFile) {
  write_bytes(file("l.pld"), "old\n");
  EditorWindow* editor = open("l.pld");
  ASSERT_NE(editor, nullptr);
  editor->text_control().setPlainText("new\n");
  fs::remove(file("l.pld"));
  bool made = false;
  const auto kind = test_support::make_non_regular_file(file("node"), test_support::NonRegularKind::Device, made);
  ASSERT_TRUE(made);
  fs::create_symlink("node", file("l.pld"));
  EXPECT_FALSE(editor->save_file());
  EXPECT_EQ(dialogs_.messages(),
            QStringList{"Cannot save file, it is not a regular file (a device, a pipe or a socket)"});
  EXPECT_TRUE(test_support::is_non_regular_file(file("node"), kind));
  EXPECT_TRUE(fs::is_symlink(file("l.pld")));
  EXPECT_TRUE(editor->dirty());

  fs::remove(file("l.pld"));
  write_bytes(file("kept.pld"), "old\n");
  fs::create_symlink("kept.pld", file("l.pld"));
  EXPECT_TRUE(editor->save_file());
  EXPECT_TRUE(fs::is_symlink(file("l.pld")));
  EXPECT_EQ(read_bytes(file("kept.pld")), "new\n");
}

// The settings file 5.0.ini links to a device node of the test's own (a pipe where mknod is
// not allowed): start-up and every later save say the settings cannot be written and leave
// the node as it was; the IDE runs on with its settings in memory.
class LinkedSettings : public testing::FrameTest {
 protected:
  void prepare_root() override {
    const fs::path settings = platform::qt::key_file(kIdeSettingsKey);
    fs::create_directories(settings.parent_path());
    node_ = fs::path(work_) / "zero";
    bool made = false;
    kind_ = test_support::make_non_regular_file(node_, test_support::NonRegularKind::Device, made);
    ASSERT_TRUE(made);
    fs::create_symlink(node_, settings);
  }
  fs::path node_;
  test_support::NonRegularKind kind_ = test_support::NonRegularKind::Device;
};

TEST_F(LinkedSettings, AreNeverWrittenOverWhatTheLinkLeadsTo) {
  const QString message = "Unable to create registration database entries for DromStudio!";
  EXPECT_TRUE(dialogs_.messages().contains(message)) << dialogs_.log().join("\n").toStdString();
  EXPECT_TRUE(test_support::is_non_regular_file(node_, kind_));
  EXPECT_TRUE(fs::is_symlink(platform::qt::key_file(kIdeSettingsKey)));
  state_.settings.work_dir = work_;
  dialogs_.clear_log();
  window_->save_settings();
  EXPECT_EQ(dialogs_.messages(), QStringList{message});
  EXPECT_EQ(state_.settings.work_dir, work_);
  EXPECT_TRUE(test_support::is_non_regular_file(node_, kind_));
}

TEST_F(Frame, SaveAllSavesUntitledTextsThroughSaveAs) {
  write_bytes(file("d.pld"), "d\n");
  EditorWindow* named = open("d.pld");
  named->text_control().setPlainText("D\n");
  EditorWindow* untitled = window_->open_document();
  untitled->text_control().setPlainText("U");
  dialogs_.answer(std::optional<QString>(QString::fromStdString(file("u.txt"))));
  untitled->action("mnuFileSaveAll")->trigger();
  EXPECT_EQ(read_bytes(file("d.pld")), "D\n");
  EXPECT_EQ(read_bytes(file("u.txt")), "U");
  EXPECT_FALSE(fs::exists(fs::current_path() / "Untitled 1"));
  // Save As closed the project (its window closes the project's saved design window) and
  // opened the saved file in a new window; the untitled one stays.
  EXPECT_EQ(window_->documents().size(), 2);
  EXPECT_FALSE(window_->documents().contains(named));
  EXPECT_TRUE(window_->documents().contains(untitled));
  EXPECT_EQ(window_->documents().last()->windowTitle().toStdString(), file("u.txt"));
  EXPECT_EQ(dialogs_.log(), QStringList{"save Save As"});
}

TEST_F(Frame, FileOpenRefusesAFileOpenInAnotherCase) {
  write_bytes(file("e.pld"), "e\n");
  open("e.pld");
  const QString other_case = QString::fromStdString(file("E.PLD"));
  dialogs_.answer(std::optional<QString>(other_case));
  window_->file_open();
  EXPECT_EQ(dialogs_.messages(), QStringList{"File already open in editor. "});
  EXPECT_EQ(window_->documents().size(), 1);
  // Open Project wants a design file.
  dialogs_.answer(std::optional<QString>(QString::fromStdString(file("notes.txt"))));
  window_->project_open();
  EXPECT_EQ(dialogs_.messages().last(),
            "Only design files with .PLD as the file extension can be opened as a project.");
}

TEST_F(Frame, TypingPinColoursIt) {
  write_bytes(file("t.pld"), "");
  EditorWindow* editor = open("t.pld");
  QTextEdit& text = editor->text_control();
  text.setFocus();
  QTest::keyClicks(&text, "PIN");
  EXPECT_EQ(color_at(text, 0), QColor(0, 0, 255));
  EXPECT_EQ(color_at(text, 2), QColor(0, 0, 255));
  QTest::keyClicks(&text, "S");
  EXPECT_NE(color_at(text, 0), QColor(0, 0, 255));
  QTest::keyClick(&text, Qt::Key_Backspace);
  EXPECT_EQ(color_at(text, 0), QColor(0, 0, 255));
  QTest::keyClicks(&text, " /* a ");
  EXPECT_NE(color_at(text, 6), QColor(0, 128, 0));
  QTest::keyClicks(&text, "*/");
  EXPECT_EQ(color_at(text, 4), QColor(0, 128, 0));
  EXPECT_EQ(color_at(text, 10), QColor(0, 128, 0));
  EXPECT_TRUE(editor->dirty());
  EXPECT_EQ(editor->text(), "PIN /* a */");
}

TEST_F(Frame, FindNextStepsPastTheSelection) {
  struct Case {
    std::string text, find;
    int select_start, select_length;
    int found;  // selection start after Find Next, -1 when not found
  } cases[] = {
      {"aaaa", "aa", 0, 2, -1},
      {"xaax", "aa", 1, 0, -1},
      {"a pin spin", "PIN", 0, 0, 2},
      {"a pin spin", "pin", 2, 3, 7},
  };
  write_bytes(file("f.txt"), "");
  EditorWindow* editor = open("f.txt");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " / " + c.find);
    editor->text_control().setPlainText(QString::fromStdString(c.text));
    QTextCursor cursor = editor->text_control().textCursor();
    cursor.setPosition(c.select_start);
    cursor.setPosition(c.select_start + c.select_length, QTextCursor::KeepAnchor);
    editor->text_control().setTextCursor(cursor);
    state_.find_string = c.find;
    dialogs_.clear_log();
    editor->find_next();
    if (c.found < 0) {
      EXPECT_EQ(dialogs_.messages(),
                QStringList{QString::fromStdString("Search string " + c.find + " not found")});
    } else {
      EXPECT_TRUE(dialogs_.log().isEmpty());
      EXPECT_EQ(editor->text_control().textCursor().selectionStart(), c.found);
      EXPECT_EQ(editor->text_control().textCursor().selectedText().size(), static_cast<int>(c.find.size()));
    }
  }
}

TEST_F(Frame, FindTextWithItsOptions) {
  write_bytes(file("h.txt"), "Pin pins PIN spin");
  EditorWindow* editor = open("h.txt");
  const int whole = EditorWindow::kWholeWord, match_case = EditorWindow::kMatchCase;
  struct Case {
    const char* wanted;
    int start, end, options, found;
  } cases[] = {
      {"pin", 0, -1, 0, 0},          {"pin", 1, -1, 0, 4},
      {"PIN", 1, -1, match_case, 9}, {"pin", 1, -1, whole, 9},
      {"pin", 10, -1, 0, 14},        {"pin", 10, -1, whole, -1},
      {"pin", 0, 2, 0, -1},          {"spin", 0, 17, whole | match_case, 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wanted + std::string(" from ") + std::to_string(c.start));
    EXPECT_EQ(editor->find_text(c.wanted, c.start, c.end, c.options), c.found);
  }
  // Found text becomes the selection unless told otherwise.
  editor->find_text("spin", 0, -1, 0);
  EXPECT_EQ(editor->text_control().textCursor().selectedText(), "spin");
  editor->find_text("pins", 0, -1, EditorWindow::kNoSelect);
  EXPECT_EQ(editor->text_control().textCursor().selectedText(), "spin");
}

TEST_F(Frame, ClosingEndsOnlyToolsTheIdeStartedThatStillRun) {
  int error = 0;
  const int ours = window_->children().start("/bin/sleep", {"sleep", "30"}, error);
  ASSERT_GT(ours, 0);
  QProcess stranger;
  stranger.start("/bin/sleep", {"30"});
  ASSERT_TRUE(stranger.waitForStarted());
  state_.settings.standard_utilities[0].process_id = ours;
  state_.settings.standard_utilities[1].process_id = static_cast<int>(stranger.processId());
  window_->close();
  // Ours was asked to end; the other program runs on.
  bool ended = false;
  for (int i = 0; i < 300 && !ended; ++i) {
    ended = !window_->children().running(ours);
    if (!ended) QTest::qWait(10);
  }
  EXPECT_TRUE(ended);
  EXPECT_EQ(stranger.state(), QProcess::Running);
  stranger.kill();
  stranger.waitForFinished();
}

// A fake netlist converter writes the design beside the netlist; the editor opens it.
TEST_F(Frame, ImportingANetlistOpensTheConvertedDesign) {
  fs::create_directories(root_ + "/Parlance");
  fs::create_directories(root_ + "/dromstudio/Utility");
  state_.layout = compute_install_layout(root_ + "/dromstudio/dromstudio");
  check_install_layout(state_.layout);
  {
    std::ofstream prl(root_ + "/Parlance/prl");
    prl << "#!/bin/sh\nprintf 'NAME board;\\n' > \"${1%.*}.pld\"\n";
  }
  fs::permissions(root_ + "/Parlance/prl", fs::perms::owner_all);
  EditorWindow* editor = window_->open_document();
  ASSERT_TRUE(editor->action("mnuImportParlnce")->isEnabled());
  write_bytes(file("board.edn"), "netlist");
  dialogs_.answer(std::optional<QString>(QString::fromStdString(file("board.edn"))));
  editor->action("mnuImportParlnce")->trigger();
  ASSERT_EQ(window_->documents().size(), 2);
  EditorWindow* design = window_->documents().last();
  EXPECT_EQ(design->windowTitle().toStdString(), file("board.pld"));
  EXPECT_EQ(design->text(), "NAME board;\n");
  EXPECT_EQ(dialogs_.file_choices().back().title, "Import Schematic Netlist");
  // Without the converter the entry is disabled in new windows.
  fs::remove(root_ + "/Parlance/prl");
  EXPECT_FALSE(window_->open_document()->action("mnuImportParlnce")->isEnabled());
}

TEST_F(Frame, StatusShowsLineAndColumn) {
  write_bytes(file("g.txt"), "abc\ndefgh\n");
  EditorWindow* editor = open("g.txt");
  struct Case {
    int anchor, position;
    QString status;
  } cases[] = {
      {0, 0, " Line:1 Col:1 "}, {1, 1, " Line:1 Col:1 "}, {2, 2, " Line:1 Col:2 "},
      {7, 7, " Line:2 Col:3 "}, {8, 5, " Line:2 Col:4 "},  // a selection made backwards: its end counts
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status.toStdString());
    QTextCursor cursor = editor->text_control().textCursor();
    cursor.setPosition(c.anchor);
    cursor.setPosition(c.position, QTextCursor::KeepAnchor);
    editor->text_control().setTextCursor(cursor);
    editor->status_tick();
    EXPECT_EQ(window_->status_text(2), c.status);
  }
  window_->set_status_text(1, "Macro recording stopped.");
  editor->status_tick();
  EXPECT_EQ(window_->status_text(1), "");
}

// The position panel is the active editor window's: another window brought to the front
// shows its own at once, a window that is not an editor (the message window) and the close
// of the last editor window leave it empty.
TEST_F(Frame, PositionPanelFollowsTheActiveEditor) {
  write_bytes(file("a.txt"), "one\ntwo\nthree\n");
  write_bytes(file("b.txt"), "1234567\n");
  EditorWindow* a = open("a.txt");
  EditorWindow* b = open("b.txt");
  const auto put_caret = [](EditorWindow* editor, int position) {
    QTextCursor cursor = editor->text_control().textCursor();
    cursor.setPosition(position);
    editor->text_control().setTextCursor(cursor);
  };
  put_caret(a, 10);  // line 3, column 2
  put_caret(b, 5);
  window_->mdi_area().setActiveSubWindow(a);
  QCoreApplication::processEvents();
  EXPECT_EQ(window_->status_text(2), " Line:3 Col:2 ");
  // The window behind keeps out of the panel at its ticks.
  b->status_tick();
  EXPECT_EQ(window_->status_text(2), " Line:3 Col:2 ");
  window_->mdi_area().setActiveSubWindow(b);
  QCoreApplication::processEvents();
  EXPECT_EQ(window_->status_text(2), " Line:1 Col:5 ");
  window_->mdi_area().setActiveSubWindow(window_->message_window());
  QCoreApplication::processEvents();
  EXPECT_EQ(window_->status_text(2), "");
  window_->toolbar_tick();
  a->status_tick();
  EXPECT_EQ(window_->status_text(2), "");
  // Back to a, then every editor closed.
  window_->mdi_area().setActiveSubWindow(a);
  QCoreApplication::processEvents();
  EXPECT_EQ(window_->status_text(2), " Line:3 Col:2 ");
  ASSERT_TRUE(b->close());
  ASSERT_TRUE(a->close());
  QCoreApplication::processEvents();
  EXPECT_EQ(window_->status_text(2), "");
  window_->toolbar_tick();
  EXPECT_EQ(window_->status_text(2), "");
}

// INS follows the active editor's typing mode (Insert switches it, and typing then replaces
// the text); CAPS, NUM and SCRL the keyboard's locks as the display reports them. On the
// offscreen platform the display reports none: the panels say they cannot tell.
TEST_F(Frame, KeyboardPanelsFollowTheEditorAndTheLocks) {
  const auto panels = [this] {
    QStringList shown;
    for (int i = 0; i < 4; ++i) {
      const QLabel* label = window_->keyboard_panel(i);
      shown << label->text() + (label->isEnabled() ? "+" : "-");
    }
    return shown.join(' ');
  };
  EXPECT_EQ(panels(), "INS- CAPS?- NUM?- SCRL?-");
  EXPECT_EQ(window_->findChild<QLabel*>("sbrCaps"), window_->keyboard_panel(1));
  // The states the display reports; the frame reads them until it closes, after the test.
  const auto locks = std::make_shared<LockStates>();
  window_->set_lock_reader([locks] { return *locks; });
  write_bytes(file("k.txt"), "abc\n");
  EditorWindow* editor = open("k.txt");
  window_->mdi_area().setActiveSubWindow(editor);
  QCoreApplication::processEvents();
  EXPECT_EQ(panels(), "INS+ CAPS?- NUM?- SCRL?-");
  QTest::keyClick(&editor->text_control(), Qt::Key_Insert);
  EXPECT_EQ(panels(), "OVR+ CAPS?- NUM?- SCRL?-");
  QTest::keyClick(&editor->text_control(), Qt::Key_X);
  EXPECT_EQ(editor->text(), "xbc\n");
  QTest::keyClick(&editor->text_control(), Qt::Key_Insert);
  EXPECT_EQ(panels(), "INS+ CAPS?- NUM?- SCRL?-");
  QTest::keyClick(&editor->text_control(), Qt::Key_Y);
  EXPECT_EQ(editor->text(), "xybc\n");
  const struct {
    LockStates locks;
    const char* shown;
  } rows[] = {
      {{true, false, false}, "INS+ CAPS+ NUM- SCRL-"},
      {{false, true, std::nullopt}, "INS+ CAPS- NUM+ SCRL?-"},
      {{true, true, true}, "INS+ CAPS+ NUM+ SCRL+"},
  };
  for (const auto& row : rows) {
    *locks = row.locks;
    window_->toolbar_tick();
    EXPECT_EQ(panels(), row.shown);
  }
  // The message window in front: no typing mode to show.
  window_->mdi_area().setActiveSubWindow(window_->message_window());
  QCoreApplication::processEvents();
  EXPECT_EQ(panels(), "INS- CAPS+ NUM+ SCRL+");
  window_->mdi_area().setActiveSubWindow(editor);
  QCoreApplication::processEvents();
  QTest::keyClick(&editor->text_control(), Qt::Key_Insert);
  EXPECT_EQ(panels(), "OVR+ CAPS+ NUM+ SCRL+");
  platform::qt::testing::save_screenshot(*window_, "Frame.KeyboardPanels");
  editor->set_dirty(false);
  ASSERT_TRUE(editor->close());
  QCoreApplication::processEvents();
  EXPECT_EQ(panels(), "INS- CAPS+ NUM+ SCRL+");
}

TEST_F(Frame, MenusFollowTheActiveWindow) {
  EXPECT_EQ(window_->menuBar()->actions().size(), 5);  // File View Options Window Help
  EditorWindow* editor = window_->open_document();
  window_->mdi_area().setActiveSubWindow(editor);
  QCoreApplication::processEvents();
  EXPECT_EQ(window_->menuBar()->actions().size(), 8);
  EXPECT_EQ(window_->menuBar()->actions()[1]->text(), "&Edit");
  window_->mdi_area().setActiveSubWindow(window_->message_window());
  QCoreApplication::processEvents();
  EXPECT_EQ(window_->menuBar()->actions().size(), 5);
  // Close with the message window active leaves it open.
  window_->action("mnuClose")->trigger();
  EXPECT_TRUE(window_->message_window()->isVisible());
  // View toggles.
  window_->action("mnuViewStatusBar")->trigger();
  EXPECT_FALSE(window_->statusBar()->isVisible());
  window_->action("mnuViewStatusBar")->trigger();
  EXPECT_TRUE(window_->statusBar()->isVisible());
}

TEST_F(Frame, AutoArrangeLaysOutTheWindows) {
  window_->resize(600, 400);  // 9000 by 6000 twips at 96 dots per inch
  EditorWindow* editor = window_->open_document();
  window_->auto_arrange_windows();
  const QRect message = window_->message_window()->geometry();
  EXPECT_EQ(message.width(), 450);  // 6750 twips
  EXPECT_EQ(message.height(), 79);  // 1185 twips
  EXPECT_EQ(editor->geometry().width(), 450);
  EXPECT_EQ(editor->geometry().top(), 0);
}

// At start the message window lies inside the MDI area, title bar included, with Auto
// Arrange on (the default) and off; a tool's own lines shown there replace its lines.
TEST_F(Frame, MessageWindowStartsInsideTheMdiArea) {
  for (const bool auto_arrange : {true, false}) {
    SCOPED_TRACE(auto_arrange ? "auto arrange" : "no auto arrange");
    state_.settings.auto_arrange = auto_arrange;
    save_settings(state_.settings, dialogs_);
    MainWindow frame(state_, dialogs_);
    frame.load({"DejaVu Sans Mono", "DejaVu Sans"});
    frame.show();
    QCoreApplication::processEvents();
    const QRect area = frame.mdi_area().viewport()->rect();
    const QRect message = frame.message_window()->geometry();
    EXPECT_TRUE(area.contains(message)) << message.x() << "," << message.y() << " " << message.width() << "x"
                                        << message.height() << " in " << area.width() << "x" << area.height();
    EXPECT_GT(message.height(), frame.message_window()->widget()->y());  // more than its title bar
    frame.show_messages({"[0012ps] could not find LIBDROM in ENVIRONMENT"});
    EXPECT_EQ(frame.message_list().list().count(), 1);
    platform::qt::testing::save_screenshot(
        frame, auto_arrange ? "Frame.MessageWindowAutoArranged" : "Frame.MessageWindowPlaced");
    frame.close();
  }
}

// With Auto Arrange ticked every new editor window takes the editors' place above the
// message window; without it a new window opens at three quarters of the area. Either way
// it lies inside the area.
TEST_F(Frame, NewWindowsOpenInsideTheArea) {
  window_->resize(900, 600);
  QCoreApplication::processEvents();
  const QRect area = window_->mdi_area().viewport()->rect();
  QList<EditorWindow*> editors;
  for (int i = 0; i < 3; ++i) editors << window_->open_document();
  platform::qt::testing::save_screenshot(*window_, "Frame.NewWindowsAutoArranged");
  for (EditorWindow* editor : editors) {
    SCOPED_TRACE(editor->windowTitle().toStdString());
    EXPECT_EQ(editor->geometry(), editors[0]->geometry());
    EXPECT_EQ(editor->geometry().topLeft(), QPoint(0, 0));
    EXPECT_EQ(editor->width(), window_->message_window()->width());
    EXPECT_TRUE(area.contains(editor->geometry()));
  }
  state_.settings.auto_arrange = false;
  EditorWindow* free = window_->open_document();
  EXPECT_TRUE(area.contains(free->geometry()));
  EXPECT_EQ(free->width(), area.width() * 3 / 4);
  EXPECT_EQ(free->height(), area.height() * 3 / 4);
}

// The frame's Window menu and an editor's list the open windows, and choosing one brings
// it to the front; Tile Horizontal stacks the windows, Tile Vertical sets them side by side.
TEST_F(Frame, WindowMenuListsWindowsAndTilesTwoWays) {
  window_->resize(900, 600);
  EditorWindow* first = window_->open_document();
  EditorWindow* second = window_->open_document();
  window_->mdi_area().setActiveSubWindow(window_->message_window());
  QCoreApplication::processEvents();
  auto* menu = qobject_cast<QMenu*>(window_->action("mnuWindowAuto")->parent());
  ASSERT_NE(menu, nullptr);
  emit menu->aboutToShow();
  QStringList listed;
  for (QAction* a : menu->actions())
    if (a->isCheckable()) listed << a->text();
  EXPECT_EQ(listed, QStringList({"&1 Messages", "&2 Untitled 1", "&3 Untitled 2"}));
  ASSERT_NE(menu->findChild<QAction*>("mnuWindowList2"), nullptr);
  menu->findChild<QAction*>("mnuWindowList2")->trigger();
  EXPECT_EQ(window_->mdi_area().activeSubWindow(), first);
  auto* editor_menu = qobject_cast<QMenu*>(first->action("mnuWindowAuto")->parent());
  ASSERT_NE(editor_menu, nullptr);
  emit editor_menu->aboutToShow();
  ASSERT_NE(editor_menu->findChild<QAction*>("mnuWindowList3"), nullptr);
  editor_menu->findChild<QAction*>("mnuWindowList3")->trigger();
  EXPECT_EQ(window_->mdi_area().activeSubWindow(), second);

  const int width = window_->mdi_area().viewport()->width();
  const int height = window_->mdi_area().viewport()->height();
  window_->arrange(1);
  platform::qt::testing::save_screenshot(*window_, "Frame.TileHorizontal");
  for (QMdiSubWindow* w : window_->mdi_area().subWindowList()) {
    EXPECT_EQ(w->x(), 0);
    EXPECT_EQ(w->width(), width);
  }
  window_->arrange(2);
  platform::qt::testing::save_screenshot(*window_, "Frame.TileVertical");
  for (QMdiSubWindow* w : window_->mdi_area().subWindowList()) {
    EXPECT_EQ(w->y(), 0);
    EXPECT_EQ(w->height(), height);
  }
  screenshot_ = false;
}

TEST_F(Frame, HelpAndAboutWindows) {
  window_->help_contents();
  ASSERT_NE(window_->help_window(), nullptr);
  EXPECT_TRUE(window_->help_window()->isVisible());
  EXPECT_TRUE(window_->help_window()->source().toString().endsWith("contents.html"));
  window_->show_help_keyword("editor window");
  EXPECT_TRUE(window_->help_window()->source().toString().endsWith("editor_window.html"));
  platform::qt::testing::save_screenshot(*window_->help_window(), "Frame.HelpWindow");
  window_->show_help_keyword("no such keyword");
  EXPECT_TRUE(window_->help_window()->source().toString().endsWith("search.html"));
}

// Help, Search lists every keyword of the keyword index, each a link to its page.
TEST_F(Frame, HelpSearchListsEveryKeyword) {
  const gui::HelpIndex index = gui::HelpIndex::load(DROM_SOURCE_DIR "/data/help");
  ASSERT_GE(index.topics().size(), 20u);
  window_->help_search();
  QTextBrowser* help = window_->help_window();
  ASSERT_NE(help, nullptr);
  std::map<QString, QString> links;  // text -> target
  for (QTextBlock block = help->document()->begin(); block.isValid(); block = block.next()) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      if (fragment.charFormat().isAnchor()) links[fragment.text()] = fragment.charFormat().anchorHref();
    }
  }
  EXPECT_EQ(links.size(), index.topics().size());
  for (const auto& [keyword, page] : index.topics()) {
    const auto link = links.find(QString::fromStdString(keyword));
    ASSERT_NE(link, links.end()) << keyword;
    EXPECT_EQ(link->second.toStdString(), page);
  }
  platform::qt::testing::save_screenshot(*help, "Frame.HelpSearch");
  // A link of the list opens its page.
  help->setSource(QUrl(links.begin()->second));
  EXPECT_TRUE(help->source().toString().endsWith(links.begin()->second));
}

// The help window opens inside the screen's available area, frame included, wherever the
// main window is.
TEST_F(Frame, HelpWindowFitsTheScreen) {
  const QRect available = window_->screen()->availableGeometry();
  window_->move(available.right() - 300, available.bottom() - 200);
  QCoreApplication::processEvents();
  window_->help_contents();
  QTextBrowser* help = window_->help_window();
  ASSERT_NE(help, nullptr);
  QCoreApplication::processEvents();
  const QRect frame = help->frameGeometry();
  EXPECT_TRUE(available.contains(frame))
      << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height() << " in "
      << available.width() << "x" << available.height();
  EXPECT_GE(help->width(), std::min(640, available.width() / 2));
}

// Exit ends the program whatever windows are open: with the help window showing, the
// event loop still ends as the program's does.
TEST_F(Frame, ExitWithTheHelpWindowOpenEndsTheProgram) {
  window_->help_contents();
  ASSERT_NE(window_->help_window(), nullptr);
  platform::qt::testing::save_screenshot(*window_->help_window(), "Frame.ExitWithHelp_HelpWindow");
  platform::qt::testing::save_screenshot(*window_);
  screenshot_ = false;
  EXPECT_TRUE(platform::qt::testing::event_loop_ends_after([this] { window_->file_exit(); }));
  EXPECT_FALSE(window_->isVisible());
  EXPECT_FALSE(window_->help_window()->isVisible());
}

TEST(SmallDialogs, SplashAndAbout) {
  SplashWindow splash;
  splash.show();
  EXPECT_EQ(splash.findChild<QLabel*>("lblVersion")->text(), "Version 5.0.0");
  platform::qt::testing::save_screenshot(splash, "SmallDialogs.Splash");
  AboutBox about;
  about.show();
  EXPECT_EQ(about.windowTitle(), "About DromStudio");
  EXPECT_FALSE(about.findChild<QPushButton*>("cmdSysInfo")->isEnabled());
  platform::qt::testing::save_screenshot(about, "SmallDialogs.About");
}

// File, New, Design File of the frame: the new design's window, its file name in the
// recently-used entries, the design's symbols once saved and opened again.
TEST_F(Frame, NewDesignOpensItsTemplate) {
  state_.settings.work_dir = work_;
  auto* timer = new QTimer(window_.get());
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, [timer] {
    auto* dialog = dynamic_cast<NewDesignDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    timer->stop();
    dialog->findChild<QLineEdit*>("ProjectName")->setText("blink");
    dialog->ok();
  });
  timer->start();
  dialogs_.answer(std::optional<QString>("1"));
  dialogs_.answer(std::optional<QString>("1"));
  window_->action("mnuNewDesign")->trigger();
  ASSERT_EQ(window_->documents().size(), 1);
  EditorWindow* editor = window_->documents().front();
  EXPECT_EQ(editor->windowTitle().toStdString(), file("blink.pld"));
  EXPECT_EQ(state_.design_base, file("blink"));
  EXPECT_EQ(state_.settings.mru_files[0], file("blink.pld"));
  EXPECT_EQ(editor->text().count("PIN     ="), 2);
  EXPECT_EQ(color_at(editor->text_control(), editor->text().indexOf("PIN     =")), QColor(0, 0, 255));
  // Filled in, saved and opened again, the design's names are in the new window's list.
  editor->text_control().setPlainText(editor->text().replace("PIN     =", "PIN 2 = led"));
  ASSERT_TRUE(editor->save());
  ASSERT_TRUE(editor->close());
  EXPECT_EQ(open("blink.pld")->symbols().names(), std::vector<std::string>{"led"});
}

}  // namespace main_window_test
}  // namespace drom::ide

namespace drom::ide {
namespace main_window_test {

// A stand-in Padsync in the Utility directory that logs its arguments.
class PadsyncFrame : public testing::FrameTest {
 protected:
  void prepare_root() override {
    fs::create_directories(root_ + "/dromstudio/Utility");
    const std::string fake = root_ + "/dromstudio/Utility/padsync";
    write_bytes(fake, "#!/bin/sh\nprintf '%s|' \"$@\" >> '" + work_ + "/padsync.log'\necho >> '" + work_ +
                          "/padsync.log'\n");
    fs::permissions(fake, fs::perms::owner_all);
  }
};

// The QZV71xx fitters write no placement file: for their devices the entries that read one
// say so and run nothing; Float All reads none and runs, and so do the others elsewhere.
TEST_F(PadsyncFrame, AQzv71xxDeviceIsToldWhyInsteadOfRunningPadsync) {
  write_bytes(file("q.pld"), "PIN = a;\n");
  EditorWindow* editor = open("q.pld");
  state_.design_base = file("q");
  const struct {
    const char* device;
    const char* entry;
    bool runs;
  } rows[] = {
      {"qzv7120c44", "mnuAssignPins", false}, {"QZV7140T100", "mnuAssignAll", false},
      {"qzv7180q160", "mnuAssignPins", false}, {"qzv7120c44", "mnuFloatAll", true},
      {"qzv7100", "mnuAssignPins", true},     {"p22v10", "mnuAssignAll", true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.device) + " " + row.entry);
    fs::remove(file("padsync.log"));
    dialogs_.clear_log();
    state_.device_name = row.device;
    editor->action(row.entry)->trigger();
    EXPECT_EQ(fs::exists(file("padsync.log")), row.runs);
    if (row.runs) {
      EXPECT_TRUE(dialogs_.messages().isEmpty());
      continue;
    }
    ASSERT_EQ(dialogs_.messages().size(), 1);
    EXPECT_EQ(dialogs_.messages()[0].toStdString(),
              "PadSync cannot write the pins of a " + std::string(row.device) +
                  " fit into the design: the QZV71xx fitters (zorn7120, zorn7140, zorn7180) write no placement "
                  "file (.plc) for it to read. The fit's pin and node assignments are in " +
                  file("q") + ".pin; fitting again with -strategy pinfile " + file("q") +
                  ".pin -preassign keep keeps them.");
  }
  EXPECT_EQ(editor->text(), "PIN = a;\n");
}

// With "Device In File" (no device chosen, as Options > Devices starts and as the new-design
// template leaves it) the device is the one the design source names, read as the compile
// reads it: a QZV71xx device there is told why as one chosen in the dialog is, any other
// reaches Padsync's command line in place of "virtual".
TEST_F(PadsyncFrame, TheDeviceInTheSourceCountsAsAChosenOne) {
  const std::string head = "Name     q ;\nPartNo   00 ;\nDate     d ;\nRevision 01 ;\nDesigner E ;\n"
                           "Company  C ;\nAssembly None ;\nLocation None ;\n";
  const struct {
    const char* chosen;   // Options > Devices
    std::string source;   // the design source on disk
    bool shown;           // the window shows the design source (else another file)
    const char* entry;
    const char* logged;   // Padsync's arguments, nullptr: it is not run
    const char* refused;  // the device the message names
  } rows[] = {
      {"&", head + "Device   qzv7180q160 ;\nPIN = a;\n", true, "mnuAssignAll", nullptr, "qzv7180q160"},
      {"", head + "DEVICE QZV7120C44;\nPIN = a;\n", false, "mnuAssignPins", nullptr, "qzv7120c44"},
      {"&", "$define DEV qzv7140t100\n" + head + "Device DEV ;\nPIN = a;\n", true, "mnuAssignPins", nullptr,
       "qzv7140t100"},
      {"&", head + "Device   qzv7100 ;\nPIN = a;\n", true, "mnuAssignAll", "-b|qzv7100|", nullptr},
      {"&", head + "/* Device qzv7180q160 ; */\nPIN = a;\n", false, "mnuAssignAll", "-b|virtual|", nullptr},
      {"&", head + "Device   qzv7180q160 ;\nPIN = a;\n", true, "mnuFloatAll", "-f|qzv7180q160|", nullptr},
      {"p22v10", head + "Device   qzv7180q160 ;\nPIN = a;\n", true, "mnuAssignPins", "-p|p22v10|", nullptr},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.source + row.entry);
    write_bytes(file("q.pld"), row.source);
    write_bytes(file("other.txt"), "notes\n");
    EditorWindow* editor = open(row.shown ? "q.pld" : "other.txt");
    state_.design_base = file("q");
    state_.device_name = row.chosen;
    fs::remove(file("padsync.log"));
    dialogs_.clear_log();
    editor->action(row.entry)->trigger();
    if (row.logged != nullptr) {
      EXPECT_EQ(read_bytes(file("padsync.log")), row.logged + file("q") + "|\n");
      EXPECT_TRUE(dialogs_.messages().isEmpty());
    } else {
      EXPECT_FALSE(fs::exists(file("padsync.log")));
      ASSERT_EQ(dialogs_.messages().size(), 1);
      EXPECT_TRUE(dialogs_.messages()[0].startsWith(QString("PadSync cannot write the pins of a ") + row.refused +
                                                    " fit into the design"))
          << dialogs_.messages()[0].toStdString();
    }
    ASSERT_TRUE(editor->close());
  }
}

// A Padsync message in the message window has its explanation, as every numbered message
// the IDE shows does.
TEST_F(Frame, PadsyncMessagesAreExplained) {
  window_->set_error_messages(load_error_messages(DROM_ERROR_FILE));
  const QString line = "[0001ps] could not open:  " + QString::fromStdString(file("q.plc"));
  window_->show_messages({"Padsync 5.0", line});
  EXPECT_EQ(testing::explanation_of_line(window_->message_list().list(), 1),
            (QStringList{"0001ps", "could not open", "Fatal"}));
}

}  // namespace main_window_test
}  // namespace drom::ide

namespace drom::ide {
namespace main_window_test {

// Edit, Redo (Ctrl+Y) makes again what Edit, Undo (Ctrl+Z) took back.
TEST_F(Frame, RedoMakesAgainWhatUndoTookBack) {
  EditorWindow* editor = window_->open_document();
  window_->mdi_area().setActiveSubWindow(editor);
  window_->activateWindow();
  QApplication::setActiveWindow(window_.get());
  QTextEdit& text = editor->text_control();
  text.setFocus();
  QTest::keyClicks(&text, "PIN 2 = a;");
  ASSERT_EQ(editor->text(), "PIN 2 = a;");
  QTest::keyClick(&text, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(editor->text(), "");
  QTest::keyClick(&text, Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(editor->text(), "PIN 2 = a;");
  editor->action("mnuEditUndo")->trigger();
  ASSERT_NE(editor->action("mnuEditRedo"), nullptr);
  EXPECT_EQ(editor->action("mnuEditRedo")->text(), "R&edo");
  editor->action("mnuEditRedo")->trigger();
  EXPECT_EQ(editor->text(), "PIN 2 = a;");
}

}  // namespace main_window_test
}  // namespace drom::ide
