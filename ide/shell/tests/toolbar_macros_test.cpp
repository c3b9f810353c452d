// The toolbar, the editor's Utilities entries, the macro slots and the importers, on a
// main window over a scratch installation.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>

#include "frame_fixture.hpp"
#include "ide/editor/keystroke_macros.hpp"
#include "ide/shell/project_window.hpp"

namespace drom::ide::testing {
namespace toolbar_macros_test {

using platform::qt::Answer;

class ToolbarTest : public FrameTest {
 protected:
  void prepare_root() override {
    // A converter that logs its arguments one a line and writes the design it is named for.
    fs::create_directories(root_ + "/dromstudio/Utility");
    const std::string converter = root_ + "/dromstudio/Utility/tdf2drom";
    write_bytes(converter, "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\" >> '" + work_ +
                               "/args.log'; done\necho 'PIN 1 = a;' > \"$2\"\n");
    fs::permissions(converter, fs::perms::owner_all);
  }
  bool visible(int position) const { return window_->toolbar_button(position)->isVisible(); }
  bool enabled(int position) const { return window_->toolbar_button(position)->isEnabled(); }
  void set_custom(int slot, const std::string& program, const std::string& name) {
    state_.settings.custom_utilities[static_cast<std::size_t>(slot)] = {program, name, true, true};
  }
};

TEST_F(ToolbarTest, TimerFollowsTheActiveWindowSelectionAndClipboard) {
  // The frame's timer runs from its creation, every 500 ms; the test calls its tick.
  const auto* timer = window_->findChild<QTimer*>("TBMenuTimer");
  ASSERT_NE(timer, nullptr);
  EXPECT_EQ(timer->interval(), 500);
  EXPECT_TRUE(timer->isActive());
  EXPECT_FALSE(timer->isSingleShot());
  QGuiApplication::clipboard()->clear();
  window_->toolbar_tick();
  // Only the message window: New, Open and the tile button are usable, the run buttons
  // are hidden while no editor window is open.
  for (int p : {1, 2, 30}) EXPECT_TRUE(enabled(p)) << p;
  for (int p = 3; p <= 9; ++p) EXPECT_FALSE(enabled(p)) << p;
  for (int p = 11; p <= 14; ++p) EXPECT_FALSE(visible(p)) << p;
  EXPECT_FALSE(window_->action("mnuClose")->isEnabled());

  EditorWindow* untitled = window_->open_document();
  window_->mdi_area().setActiveSubWindow(untitled);
  window_->toolbar_tick();
  for (int p : {3, 5}) EXPECT_TRUE(enabled(p)) << p;
  for (int p : {7, 8, 9, 11, 12, 13, 14}) EXPECT_FALSE(enabled(p)) << p;
  EXPECT_TRUE(window_->action("mnuClose")->isEnabled());

  write_bytes(file("counter.pld"), "PIN 1 = a;\n");
  EditorWindow* design = open("counter.pld");
  window_->mdi_area().setActiveSubWindow(design);
  QTextCursor cursor = design->text_control().textCursor();
  cursor.select(QTextCursor::Document);
  design->text_control().setTextCursor(cursor);
  QGuiApplication::clipboard()->setText("x");
  window_->toolbar_tick();
  for (int p : {3, 5, 7, 8, 9, 11, 12, 13, 14}) EXPECT_TRUE(enabled(p)) << p;
  EXPECT_TRUE(design->action("mnuEditCut")->isEnabled());
  EXPECT_TRUE(design->action("mnuEditPaste")->isEnabled());

  // The project window: the editor buttons go grey, the utilities with them.
  ASSERT_NE(window_->project_window(), nullptr);
  window_->mdi_area().setActiveSubWindow(window_->project_window());
  window_->toolbar_tick();
  for (int p = 3; p <= 14; ++p) EXPECT_EQ(enabled(p), p == 10) << p;
  EXPECT_TRUE(window_->action("mnuClose")->isEnabled());
  EXPECT_FALSE(window_->action("mnuFilePrint")->isEnabled());
  QGuiApplication::clipboard()->clear();
}

TEST_F(ToolbarTest, SevenPlusSixUtilitiesFillMenuAndButtonsSixteenToTwentyEight) {
  for (UtilityEntry& row : state_.settings.standard_utilities) row.in_menu = row.on_toolbar = true;
  for (int slot = 0; slot < 6; ++slot)
    set_custom(slot, slot < 3 ? "/bin/true" : "MACRO*", "Custom " + std::to_string(slot));
  EditorWindow* editor = window_->open_document();
  window_->set_tb_menu(editor);
  EXPECT_EQ(window_->last_tool_button(), 28);
  for (int p = 16; p <= 28; ++p) EXPECT_TRUE(visible(p)) << p;
  EXPECT_EQ(window_->toolbar_button(16)->toolTip(), "Calculator");
  EXPECT_EQ(window_->toolbar_button(28)->toolTip(), "Custom 5");
  for (int i = 1; i <= 13; ++i)
    EXPECT_TRUE(editor->action(QStringLiteral("mnuUtilTool%1").arg(i))->isVisible()) << i;
  EXPECT_EQ(editor->action("mnuUtilTool13")->text(), "Custom 5");
  EXPECT_TRUE(editor->action("mnuUtilClearMacro")->isVisible());
  EXPECT_TRUE(editor->action("mnuUtilBarBottom")->isVisible());
  // A desktop utility whose program is missing keeps its place, disabled, also after a tick.
  state_.settings.standard_utilities[0].program = root_ + "/no-calculator";
  window_->set_tb_menu(editor);
  window_->mdi_area().setActiveSubWindow(editor);
  window_->toolbar_tick();
  EXPECT_TRUE(visible(16));
  EXPECT_FALSE(enabled(16));
  EXPECT_TRUE(enabled(28));
  EXPECT_FALSE(editor->action("mnuUtilTool1")->isEnabled());
  EXPECT_EQ(editor->action("mnuUtilTool1")->text(), "Calculator");

  // Clearing every flag hides all entries and the separator.
  for (UtilityEntry& row : state_.settings.standard_utilities) row.in_menu = row.on_toolbar = false;
  for (UtilityEntry& row : state_.settings.custom_utilities) row.in_menu = row.on_toolbar = false;
  window_->set_tb_menu(editor);
  for (int i = 1; i <= 13; ++i)
    EXPECT_FALSE(editor->action(QStringLiteral("mnuUtilTool%1").arg(i))->isVisible()) << i;
  EXPECT_FALSE(editor->action("mnuUtilBarBottom")->isVisible());
  EXPECT_EQ(window_->last_tool_button(), 15);
  for (int p = 16; p <= 28; ++p) EXPECT_FALSE(visible(p)) << p;
}

// The state-machine tool, the schematic tool and the programmer's directory, each present
// and missing: the menu entry and the button are offered only while it is there, also
// after a tick. The waveform editor, which ships with the IDE, stays offered without its
// program.
TEST_F(ToolbarTest, SuiteToolsAndTheProgrammerAreOfferedOnlyWhileTheirProgramIsThere) {
  for (UtilityEntry& row : state_.settings.standard_utilities) row.in_menu = row.on_toolbar = true;
  EditorWindow* editor = window_->open_document();
  window_->mdi_area().setActiveSubWindow(editor);
  struct Row {
    int row;           // standard row: menu entry row + 1, button 16 + row
    const char* path;  // below the installation directory
    bool directory;
    bool present;
    bool offered;
  };
  const Row rows[] = {
      {3, "stavex/stavex", false, true, true},       {3, "stavex/stavex", false, false, false},
      {4, "schematic/schematic", false, true, true}, {4, "schematic/schematic", false, false, false},
      {6, "programmer", true, true, true},           {6, "programmer", true, false, false},
      {5, "wavoria/wavoria", false, false, true},
  };
  for (const Row& r : rows) {
    const std::string name = state_.settings.standard_utilities[static_cast<std::size_t>(r.row)].name;
    SCOPED_TRACE(name + (r.present ? " present" : " missing"));
    const fs::path path = fs::path(root_) / r.path;
    fs::remove_all(r.directory ? path : path.parent_path());
    if (r.present) {
      fs::create_directories(r.directory ? path : path.parent_path());
      if (!r.directory) {
        write_bytes(path.string(), "#!/bin/sh\n");
        fs::permissions(path, fs::perms::owner_all);
      }
    }
    window_->set_tb_menu(editor);
    window_->toolbar_tick();
    QAction* entry = editor->action(QStringLiteral("mnuUtilTool%1").arg(r.row + 1));
    EXPECT_EQ(entry->text().toStdString(), name);
    EXPECT_TRUE(entry->isVisible());
    EXPECT_EQ(entry->isEnabled(), r.offered);
    EXPECT_EQ(window_->toolbar_button(kNoUtilityButton + 1 + r.row)->toolTip().toStdString(), name);
    EXPECT_TRUE(visible(kNoUtilityButton + 1 + r.row));
    EXPECT_EQ(enabled(kNoUtilityButton + 1 + r.row), r.offered);
  }
}

TEST_F(ToolbarTest, KeystrokeMacroRecordedInOneWindowReplaysInAnother) {
  for (UtilityEntry& row : state_.settings.standard_utilities) row.in_menu = row.on_toolbar = false;
  set_custom(0, "MACRO*", "Macro 1");
  set_custom(2, "MACRO*", "Macro 3");
  EditorWindow* first = window_->open_document();
  KeystrokeMacros& macros = *window_->keystroke_macros();
  macros.slot(0).add({});  // another slot's events stay as they are
  window_->set_tb_menu(first);
  window_->mdi_area().setActiveSubWindow(first);

  // The toolbar button of an empty slot asks to define it first.
  window_->toolbar_click(17);
  EXPECT_EQ(dialogs_.messages().last(),
            "The macro has not been defined.  You must define a macro before it can be used.");
  // Choosing the empty slot from the menu defines it: a name, then a recording.
  dialogs_.answer(std::optional<QString>("Pin line"));
  first->action("mnuUtilTool2")->trigger();
  EXPECT_TRUE(macros.recording());
  EXPECT_EQ(state_.settings.custom_utilities[2].program, "MACROKS:2");
  EXPECT_EQ(state_.settings.custom_utilities[2].name, "Pin line");
  EXPECT_EQ(first->action("mnuUtilTool2")->text(), "Pin line");
  QTextEdit& text = first->text_control();
  // Another keystroke macro cannot run while one is recorded.
  state_.settings.custom_utilities[0].program = "MACROKS:0";
  first->run_macro(0);
  EXPECT_EQ(dialogs_.messages().last(),
            "A Macro is currently being recorded, press CTRL+BREAK to end recording.");
  QTest::keyClicks(&text, "PIN 2 = ab");
  QTest::keyClick(&text, Qt::Key_Backspace);
  QTest::keyClicks(&text, ";");
  QTest::keyClick(&text, Qt::Key_Pause, Qt::ControlModifier);
  EXPECT_FALSE(macros.recording());
  EXPECT_EQ(window_->status_text(1), "Macro recording stopped.");
  EXPECT_EQ(text.toPlainText(), "PIN 2 = a;");

  EditorWindow* second = window_->open_document();
  window_->set_tb_menu(second);
  window_->mdi_area().setActiveSubWindow(second);
  EXPECT_EQ(window_->toolbar_button(17)->toolTip(), "Pin line");
  window_->toolbar_click(17);  // a defined slot runs in the active editor
  QCoreApplication::processEvents();
  EXPECT_EQ(second->text_control().toPlainText(), "PIN 2 = a;");
  EXPECT_EQ(macros.slot(0).count(), 1);
  for (int slot : {1, 3, 4, 5}) EXPECT_EQ(macros.slot(slot).count(), 0) << slot;

  // Clear Macro empties the next slot chosen; its name stays.
  second->action("mnuUtilClearMacro")->trigger();
  second->action("mnuUtilTool2")->trigger();
  EXPECT_EQ(state_.settings.custom_utilities[2].program, "MACRO*");
  EXPECT_EQ(state_.settings.custom_utilities[2].name, "Pin line");
  EXPECT_EQ(dialogs_.messages().last(), "Macro cleared.");
}

// Lets a playback run, for at most two seconds: a macro that replayed itself would still
// be typing then.
void let_playback_run() {
  const QDeadlineTimer deadline(2000);
  while (!deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

TEST_F(ToolbarTest, AMacroChosenWhileItIsRecordedNeverReplaysItself) {
  for (UtilityEntry& row : state_.settings.standard_utilities) row.in_menu = row.on_toolbar = false;
  set_custom(0, "MACRO*", "Macro 1");
  EditorWindow* first = window_->open_document();
  window_->set_tb_menu(first);
  window_->mdi_area().setActiveSubWindow(first);
  KeystrokeMacros& macros = *window_->keystroke_macros();
  QAction* entry = first->action("mnuUtilTool1");
  ASSERT_EQ(entry->text(), "Macro 1");
  dialogs_.answer(std::optional<QString>("Macro 1"));
  entry->trigger();
  ASSERT_TRUE(macros.recording());
  // Utilities, Macro 1 again, with the mouse, while it records.
  QMenuBar& bar = *window_->menuBar();
  QMenu* utilities = first->findChild<QMenu*>("mnuUtilities");
  QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.actionGeometry(utilities->menuAction()).center());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(utilities));
  QTest::mouseClick(utilities, Qt::LeftButton, {}, utilities->actionGeometry(entry).center());
  EXPECT_EQ(dialogs_.messages().last(),
            "A Macro is currently being recorded, press CTRL+BREAK to end recording.");
  QTextEdit& text = first->text_control();
  text.setFocus();
  QTest::keyClicks(&text, "ab");
  QTest::keyClick(&text, Qt::Key_Pause, Qt::ControlModifier);
  ASSERT_FALSE(macros.recording());
  for (const RecordedEvent& event : macros.slot(0)) {
    EXPECT_EQ(qobject_cast<QMenu*>(event.target.data()), nullptr);
    EXPECT_EQ(qobject_cast<QMenuBar*>(event.target.data()), nullptr);
  }

  EditorWindow* second = window_->open_document();
  window_->set_tb_menu(second);
  window_->mdi_area().setActiveSubWindow(second);
  second->action("mnuUtilTool1")->trigger();
  let_playback_run();
  EXPECT_EQ(second->text_control().toPlainText(), "ab");
}

TEST_F(ToolbarTest, ARecordedMenuKeyRunsItsCommandWhenReplayed) {
  for (UtilityEntry& row : state_.settings.standard_utilities) row.in_menu = row.on_toolbar = false;
  set_custom(0, "MACRO*", "Macro 1");
  write_bytes(file("m1.pld"), "");
  write_bytes(file("m2.pld"), "");
  EditorWindow* first = open("m1.pld");
  window_->set_tb_menu(first);
  window_->mdi_area().setActiveSubWindow(first);
  dialogs_.answer(std::optional<QString>("Save ab"));
  first->action("mnuUtilTool1")->trigger();
  QTextEdit& text = first->text_control();
  window_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  text.setFocus();
  QTest::keyClicks(&text, "ab");
  QTest::keyClick(&text, Qt::Key_S, Qt::ControlModifier);  // File, Save
  QTest::keyClick(&text, Qt::Key_Pause, Qt::ControlModifier);
  EXPECT_EQ(read_bytes(file("m1.pld")), "ab");

  EditorWindow* second = open("m2.pld");
  window_->set_tb_menu(second);
  window_->mdi_area().setActiveSubWindow(second);
  second->action("mnuUtilTool1")->trigger();
  let_playback_run();
  EXPECT_EQ(second->text_control().toPlainText(), "ab");
  EXPECT_EQ(read_bytes(file("m2.pld")), "ab");
  EXPECT_FALSE(second->dirty());
}

TEST_F(ToolbarTest, TextMacrosTakeAtMost255Characters) {
  set_custom(1, "MACRO*", "Macro 2");
  EditorWindow* editor = window_->open_document();
  QTextEdit& text = editor->text_control();
  text.setPlainText(QString(300, 'x'));
  auto select = [&](int n) {
    QTextCursor cursor(text.document());
    cursor.setPosition(0);
    cursor.setPosition(n, QTextCursor::KeepAnchor);
    text.setTextCursor(cursor);
  };
  select(255);
  dialogs_.answer(std::optional<QString>("Long"));
  editor->set_macro(1);
  EXPECT_EQ(state_.settings.custom_utilities[1].program, "MACRO:" + std::string(255, 'x'));
  EXPECT_FALSE(text.textCursor().hasSelection());

  select(256);
  dialogs_.answer(std::optional<QString>("Longer"));
  editor->set_macro(1);
  EXPECT_EQ(state_.settings.custom_utilities[1].program, "MACRO:" + std::string(255, 'x'));
  EXPECT_EQ(state_.settings.custom_utilities[1].name, "Longer");
  EXPECT_EQ(dialogs_.log().last(),
            "message Operation Cancelled: Selected text is too long.\r\nMaximum length is 255 "
            "characters, you have selected 256.");
  // Cancelling the name box changes nothing.
  dialogs_.answer(std::optional<QString>());
  editor->set_macro(1);
  EXPECT_EQ(state_.settings.custom_utilities[1].name, "Longer");

  // Running the text macro replaces the selection.
  text.setPlainText("ab");
  select(1);
  set_custom(1, "MACRO:PIN", "Macro 2");
  editor->run_macro(1);
  EXPECT_EQ(text.toPlainText(), "PINb");
}

TEST_F(ToolbarTest, RightPressOnAMacroButtonDefinesItsSlot) {
  for (UtilityEntry& row : state_.settings.standard_utilities) row.on_toolbar = false;
  set_custom(0, "MACRO:old", "Macro 1");
  EditorWindow* editor = window_->open_document();
  window_->set_tb_menu(editor);
  window_->mdi_area().setActiveSubWindow(editor);
  QWidget* button = window_->findChild<QToolBar*>("tbToolBar")->widgetForAction(window_->toolbar_button(16));
  ASSERT_NE(button, nullptr);
  editor->text_control().setPlainText("abc");
  editor->text_control().selectAll();
  // Over another window than an editor the press does nothing.
  window_->mdi_area().setActiveSubWindow(window_->message_window());
  window_->toolbar_right_press(button->geometry().center());
  EXPECT_EQ(state_.settings.custom_utilities[0].program, "MACRO:old");
  EXPECT_TRUE(dialogs_.log().isEmpty());
  window_->mdi_area().setActiveSubWindow(editor);
  dialogs_.answer(std::optional<QString>("Abc"));
  QTest::mousePress(button, Qt::RightButton, Qt::NoModifier, button->rect().center());
  EXPECT_EQ(state_.settings.custom_utilities[0].program, "MACRO:abc");
  EXPECT_EQ(window_->toolbar_button(16)->toolTip(), "Abc");
}

TEST_F(ToolbarTest, HelpBooksOpenTheirPagesAndOutsideToolsStayDisabled) {
  const struct {
    const char* entry;
    const char* page;
  } books[] = {{"mnuHelpDROM", "dromref.html"}, {"mnuHelpFitters", "fitters.html"}};
  EditorWindow* editor = window_->open_document();
  for (const auto& book : books) {
    SCOPED_TRACE(book.entry);
    for (QAction* entry : {window_->action(book.entry), editor->action(book.entry)}) {
      ASSERT_TRUE(entry->isEnabled());
      entry->trigger();
      ASSERT_NE(window_->help_window(), nullptr);
      EXPECT_TRUE(window_->help_window()->source().toString().endsWith(book.page));
      window_->help_window()->setSource(QUrl("contents.html"));
    }
  }
  for (const char* entry : {"mnuHelpSchematic", "mnuHelpBubble", "mnuHelpVhdl", "mnuHelpPartition"}) {
    EXPECT_FALSE(window_->action(entry)->isEnabled()) << entry;
    EXPECT_FALSE(editor->action(entry)->isEnabled()) << entry;
  }
  EXPECT_FALSE(window_->action("mnuHelpSimulator")->isEnabled());  // the waveform editor brings no pages yet
  EXPECT_TRUE(dialogs_.log().isEmpty());
}

TEST_F(ToolbarTest, ImporterRunsItsConverterWithAnArgumentVectorThenOpensTheDesign) {
  fs::create_directories(work_ + "/my designs");
  const std::string input = work_ + "/my designs/cnt.tdf";
  write_bytes(input, "SUBDESIGN cnt\n");
  ASSERT_TRUE(window_->action("mnuImportAhdl")->isEnabled());
  EXPECT_FALSE(window_->action("mnuImportPla")->isEnabled());  // no converter installed
  dialogs_.answer(std::optional<QString>(QString::fromStdString(input)));
  window_->action("mnuImportAhdl")->trigger();
  EXPECT_EQ(read_bytes(work_ + "/args.log"), input + "\n" + work_ + "/my designs/cnt.PLD\n");
  ASSERT_EQ(window_->documents().size(), 1);
  EXPECT_EQ(window_->documents().front()->windowTitle().toStdString(), work_ + "/my designs/cnt.PLD");
  EXPECT_EQ(window_->documents().front()->text(), "PIN 1 = a;\n");
  EXPECT_EQ(dialogs_.file_choices().front().title, "Import Altera TDF File");
  // A cancelled dialog runs nothing.
  window_->action("mnuImportAhdl")->trigger();
  EXPECT_EQ(window_->documents().size(), 1);
}

// A keystroke macro is what the user typed and the menu keys that ran commands: a menu
// the user opened with the mouse and left with Escape while recording is no part of it,
// so the playback types the text and leaves no menu open.
TEST_F(ToolbarTest, APlaybackOpensNoMenuTheRecordingLookedInto) {
  for (UtilityEntry& row : state_.settings.standard_utilities) row.in_menu = row.on_toolbar = false;
  set_custom(0, "MACRO*", "Macro 1");
  EditorWindow* editor = window_->open_document();
  window_->set_tb_menu(editor);
  window_->mdi_area().setActiveSubWindow(editor);
  window_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  KeystrokeMacros& macros = *window_->keystroke_macros();
  QMenuBar& bar = *window_->menuBar();
  QMenu* utilities = editor->findChild<QMenu*>("mnuUtilities");
  QAction* entry = editor->action("mnuUtilTool1");
  const auto open_utilities = [&] {
    QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.actionGeometry(utilities->menuAction()).center());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(utilities));
  };
  dialogs_.answer(std::optional<QString>("Macro 1"));
  open_utilities();
  QTest::mouseClick(utilities, Qt::LeftButton, {}, utilities->actionGeometry(entry).center());
  ASSERT_TRUE(macros.recording());
  QTextEdit& text = editor->text_control();
  QTest::keyClicks(&text, "ab");
  open_utilities();  // a look into the menu, left with Escape
  QTest::keyClick(utilities, Qt::Key_Escape);
  ASSERT_FALSE(utilities->isVisible());
  text.setFocus();
  QTest::keyClicks(&text, "c");
  QTest::keyClick(&text, Qt::Key_Pause, Qt::ControlModifier);
  ASSERT_FALSE(macros.recording());
  ASSERT_EQ(text.toPlainText(), "abc");

  entry->trigger();
  let_playback_run();
  EXPECT_EQ(text.toPlainText(), "abcabc");
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  EXPECT_FALSE(utilities->isVisible());
}

// A program the IDE started and that has ended is reaped by the frame's timer: it does not
// stay behind as a zombie until the IDE ends.
TEST_F(ToolbarTest, AnEndedUtilityLeavesNoZombie) {
  const std::string program = file("quick");
  const std::string pipe = file("pid");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  write_bytes(program, "#!/bin/sh\necho $$ > '" + pipe + "'\n");
  fs::permissions(program, fs::perms::owner_all);
  ASSERT_TRUE(window_->start_program(program));
  const pid_t pid = std::stoi(read_bytes(pipe));  // waits for the program to say who it is
  // The program has ended once it can be waited for; WNOWAIT leaves it unreaped.
  siginfo_t info{};
  ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT), 0);
  ASSERT_TRUE(fs::exists("/proc/" + std::to_string(pid)));  // a zombie
  window_->toolbar_tick();
  EXPECT_FALSE(fs::exists("/proc/" + std::to_string(pid)));
  errno = 0;
  EXPECT_EQ(::waitpid(pid, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
}

}  // namespace toolbar_macros_test
}  // namespace drom::ide::testing
