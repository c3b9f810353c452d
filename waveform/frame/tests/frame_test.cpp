// The frame: opening and creating documents, the recently used files in the menus, the
// toolbars and their timer, help by keyword, About and "Return to DromStudio".
#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QEventLoop>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <atomic>
#include <thread>

#include "platform/qt/command_channel.hpp"
#include "platform/qt/tests/program_loop.hpp"
#include "waveform/frame/design_dialog.hpp"
#include "waveform/frame/tests/frame_fixture.hpp"
#include "waveform/view/add_signal_dialog.hpp"
#include "platform/qt/tests/menu_keys.hpp"

namespace drom::wavoria {
namespace frame_test {

using platform::qt::Answer;
using testing::settle;

class WavoriaFrame : public testing::FrameTest {};

// A running IDE: its channel served from a thread of its own, counting "Display".
class FakeIde : public QThread {
 public:
  FakeIde(std::atomic<int>& displays, std::atomic<bool>& ready) : displays_(displays), ready_(ready) {}
  void run() override {
    platform::qt::CommandServer server("Dromstudio|frmMain", [this](const QString& command) {
      if (command == "Display") ++displays_;
      return true;
    });
    ready_ = server.listen();
    exec();
  }

 private:
  std::atomic<int>& displays_;
  std::atomic<bool>& ready_;
};

TEST_F(WavoriaFrame, OpenFileShowsDocumentAndAddsRecentFile) {
  const fs::path a = design("a");
  FrameWindow& f = open_frame();
  f.OpenFile(a.string());
  ASSERT_EQ(f.ChildCount(), 1);
  waveview::DocumentWindow* doc = f.ActiveDocument();
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->windowTitle().toStdString(), a.string());
  EXPECT_EQ(doc->document().nVectors, 3);
  EXPECT_TRUE(doc->document().bSimFileExists);
  EXPECT_EQ(f.RecentFile(0), a.string());
  EXPECT_EQ(f.frame_action("mnuFileMRU0")->text().toStdString(), a.string());
  EXPECT_EQ(f.Settings().WorkDir, work_.string() + "/");
  // The document's own menu is the frame's menu while it is active.
  EXPECT_EQ(f.active_menu_bar(), doc->menu_bar());
  EXPECT_TRUE(dialogs_.log().isEmpty()) << dialogs_.log().join("\n").toStdString();
  f.resize(900, 600);
  settle();
  platform::qt::testing::save_screenshot(f);
}

// The frame's menus as the user meets them: without a document, with a waveform window
// active and with a text editor active. Every shortcut is unique and reaches its entry;
// in the text editor the text box itself answers Undo, Cut, Copy and Paste, so their keys
// are checked by what they do.
TEST_F(WavoriaFrame, MenuShortcutsAreUniqueAndReachTheirCommands) {
  FrameWindow& f = open_frame();
  f.resize(900, 600);
  const QStringList text_box_keys = {"mnuEditUndo", "mnuEditCut", "mnuEditCopy", "mnuEditPaste"};
  struct Case {
    const char* window;
    std::function<QWidget&()> open;  // the widget the user types into
    QStringList answered_by_focus;
  };
  const Case cases[] = {
      {"frame without a document", [&]() -> QWidget& { return f; }, {}},
      {"waveform window",
       [&]() -> QWidget& {
         f.OpenFile(design("a").string());
         return f.ActiveDocument()->chart();
       },
       {}},
      {"text editor",
       [&]() -> QWidget& {
         f.LoadEditor(design("b").string(), false);
         return f.Editors().back()->text();
       },
       text_box_keys},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    QWidget& focus = c.open();
    settle();
    platform::qt::testing::expect_menu_keys_reach_their_entries(f, focus, *f.active_menu_bar(),
                                                                {c.answered_by_focus});
    platform::qt::testing::save_screenshot(f, std::string("WavoriaFrame.Shortcuts ") + c.window);
  }
  // The text box's own keys do the commands of those entries.
  ASSERT_EQ(f.Editors().size(), 1U);
  QPlainTextEdit& text = f.Editors()[0]->text();
  text.setPlainText("abc");
  text.setFocus();
  text.selectAll();
  QTest::keyClick(&text, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), "abc");
  QTest::keyClick(&text, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(text.toPlainText(), "");
  QTest::keyClick(&text, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(text.toPlainText(), "abc");
  QTest::keyClick(&text, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(text.toPlainText(), "");
  text.document()->setModified(false);
  f.Editors()[0]->close();
}

// Closing a maximized window from its File menu leaves the next window maximized, as
// its close box does.
TEST_F(WavoriaFrame, FileCloseKeepsTheNextWindowMaximized) {
  FrameWindow& f = open_frame();
  f.resize(900, 600);
  f.OpenFile(design("a").string());
  f.LoadEditor(design("b").string(), false);
  f.OpenFile(design("c").string());
  settle();
  QMdiArea& mdi = *f.findChild<QMdiArea*>("mdiArea");
  mdi.activeSubWindow()->showMaximized();
  settle();
  for (const char* window : {"waveform window", "text editor"}) {
    SCOPED_TRACE(window);
    dialogs_.answer(Answer::No);  // the waveform window asks whether to save
    f.active_menu_bar()->findChild<QAction*>("mnuFileClose")->trigger();
    settle();
    ASSERT_NE(mdi.activeSubWindow(), nullptr);
    EXPECT_TRUE(mdi.activeSubWindow()->isMaximized());
  }
  EXPECT_EQ(f.ChildCount(), 1);
  platform::qt::testing::save_screenshot(f);
}

// Each document offers its own design's signals: opening (and closing) another design's
// document leaves the first one's list as it was.
TEST_F(WavoriaFrame, AddSignalOffersTheActiveDocumentsDesign) {
  const fs::path a = design("a");
  testing::write_file(work_ / "other.si", "NAME other;\n\nORDER: CLK;\n\nVECTORS:\nC\n");
  testing::write_file(work_ / "other.sim",
                      "%SIGNAL\nPIN   1 =  CLK \nPIN  14 =  CARRY \n%END\n%FIELD\n%END\n%EQUATION\n%END\n");
  // A design signal that the test program of "a" does not show yet.
  testing::write_file(
      work_ / "a.sim",
      "%SIGNAL\nPIN   2 =  A \nPIN   3 =  B \nPIN   4 =  C \nPIN  19 =  Y \n%END\n%FIELD\n%END\n"
      "%EQUATION\n%END\n");
  FrameWindow& f = open_frame();
  f.OpenFile(a.string());
  waveview::DocumentWindow* first = f.ActiveDocument();
  ASSERT_NE(first, nullptr);
  f.OpenFile((work_ / "other.si").string());
  ASSERT_EQ(f.ChildCount(), 2);
  f.ActiveDocument()->close();
  settle();
  ASSERT_EQ(f.ChildCount(), 1);
  QStringList offered;
  first->set_dialog_runner([&offered](QDialog& dialog) {
    dialog.show();
    settle(0);
    auto* list = dialog.findChild<QComboBox*>();
    for (int i = 0; list != nullptr && i < list->count(); ++i) offered << list->itemText(i);
    platform::qt::testing::save_screenshot(dialog,
                                           "WavoriaFrame.AddSignalOffersTheActiveDocumentsDesign_List");
    static_cast<waveview::AddSignalDialog&>(dialog).cancel();
  });
  first->action(QStringLiteral("mnuSignalsAddSignal"))->trigger();
  EXPECT_EQ(offered, QStringList{QStringLiteral("C")});
}

TEST_F(WavoriaFrame, OpenFileAlreadyOpenComparesCanonicalPathsWithCase) {
  const fs::path a = design("a");
  design("A");
  FrameWindow& f = open_frame();
  f.OpenFile(a.string());
  // The same file by another spelling of its path: focused, nothing added.
  f.OpenFile((work_ / "." / "a.si").string());
  EXPECT_EQ(f.ChildCount(), 1);
  EXPECT_EQ(f.RecentFile(1), "");
  // Another file whose name differs only in case: a window of its own.
  f.OpenFile((work_ / "A.si").string());
  EXPECT_EQ(f.ChildCount(), 2);
}

TEST_F(WavoriaFrame, WindowMenuListsTheOpenWindows) {
  FrameWindow& f = open_frame();
  f.OpenFile(design("a").string());
  f.LoadEditor(design("b").string(), false);
  for (QMenuBar* bar : {f.Documents()[0]->menu_bar(), f.Editors()[0]->menu_bar()}) {
    QMenu* window = bar->findChild<QMenu*>("mnuWindow");
    ASSERT_NE(window, nullptr);
    emit window->aboutToShow();
    QStringList titles;
    for (QAction* a : window->actions())
      if (a->isCheckable()) titles << a->text();
    ASSERT_EQ(titles.size(), 2);
    EXPECT_TRUE(titles[0].endsWith("a.si"));
    EXPECT_TRUE(titles[1].endsWith("b.si"));
  }
  // Choosing the first activates it.
  QMenu* window = f.Editors()[0]->menu_bar()->findChild<QMenu*>("mnuWindow");
  emit window->aboutToShow();
  for (QAction* a : window->actions())
    if (a->isCheckable() && a->text().endsWith("a.si")) a->trigger();
  EXPECT_EQ(f.ActiveDocument(), f.Documents()[0]);
  EXPECT_EQ(f.active_menu_bar(), f.Documents()[0]->menu_bar());
}

// New windows open inside the client area; Tile Horizontal stacks them, Tile Vertical sets
// them side by side, and Arrange Icons lines minimised windows up along the bottom.
TEST_F(WavoriaFrame, WindowMenuArrangesTheWindows) {
  FrameWindow& f = open_frame();
  f.resize(900, 600);
  settle();
  f.OpenFile(design("a").string());
  f.OpenFile(design("b").string());
  QMdiArea& area = *f.findChild<QMdiArea*>();
  const QRect space = area.viewport()->rect();
  const QList<QMdiSubWindow*> windows = area.subWindowList();
  ASSERT_EQ(windows.size(), 2);
  for (QMdiSubWindow* w : windows) EXPECT_TRUE(space.contains(w->geometry()));
  const auto choose = [&f](const char* name) {
    f.active_menu_bar()->findChild<QAction*>(name)->trigger();
    settle();
  };
  choose("mnuWindowTileHorizontal");
  platform::qt::testing::save_screenshot(f, "WavoriaFrame.TileHorizontal");
  for (QMdiSubWindow* w : windows) EXPECT_EQ(w->geometry().width(), space.width());
  EXPECT_NE(windows[0]->y(), windows[1]->y());
  choose("mnuWindowTileVertical");
  platform::qt::testing::save_screenshot(f, "WavoriaFrame.TileVertical");
  for (QMdiSubWindow* w : windows) EXPECT_EQ(w->geometry().height(), space.height());
  EXPECT_NE(windows[0]->x(), windows[1]->x());
  windows[0]->showMinimized();
  windows[0]->move(200, 100);
  choose("mnuWindowArrangeIcons");
  EXPECT_EQ(windows[0]->geometry().bottom() + 1, space.height());
  EXPECT_EQ(windows[0]->x(), 0);
}

TEST_F(WavoriaFrame, FileOpenStartsInTheExamplesThenTheLastDirectory) {
  FrameWindow& f = open_frame();
  const fs::path a = design("a");
  dialogs_.answer(std::optional<QString>(QString::fromStdString(a.string())));
  f.frame_action("mnuFileOpen")->trigger();
  dialogs_.answer(std::optional<QString>());
  f.frame_action("mnuFileOpen")->trigger();
  ASSERT_EQ(dialogs_.file_choices().size(), 2U);
  EXPECT_EQ(dialogs_.file_choices()[0].directory.toStdString(), (root_ / "Examples").string() + "/");
  EXPECT_EQ(dialogs_.file_choices()[1].directory.toStdString(), work_.string() + "/");
  EXPECT_EQ(f.ChildCount(), 1);
}

TEST_F(WavoriaFrame, ExitKeepsTheFrameWhenADocumentRefuses) {
  FrameWindow& f = open_frame();
  f.OpenFile(design("a").string());
  f.Documents()[0]->document().bModified = true;
  dialogs_.answer(Answer::Cancel);
  f.frame_action("mnuFIleExit")->trigger();
  settle();
  EXPECT_TRUE(f.isVisible());
  EXPECT_EQ(f.ChildCount(), 1);
  dialogs_.answer(Answer::No);
  f.frame_action("mnuFIleExit")->trigger();
  settle();
  EXPECT_FALSE(f.isVisible());
  EXPECT_EQ(f.ChildCount(), 0);
}

TEST_F(WavoriaFrame, MissingSignalFileAnsweredNoOpensNothing) {
  const fs::path b = design("b", false);
  FrameWindow& f = open_frame();
  dialogs_.answer(Answer::No);
  f.OpenFile(b.string());
  EXPECT_EQ(f.ChildCount(), 0);
  EXPECT_EQ(f.RecentFile(0), "");
  ASSERT_EQ(dialogs_.log().size(), 1);
  EXPECT_TRUE(dialogs_.log()[0].startsWith("message Create SIM File: The file " +
                                           QString::fromStdString((work_ / "b").string()) +
                                           ".SIM could not be found."));
}

TEST_F(WavoriaFrame, RecentFilesReachEveryDocumentMenu) {
  FrameWindow& f = open_frame();
  for (const char* name : {"a", "b"}) f.OpenFile(design(name).string());
  f.AddMRU((work_ / "a.si").string());
  EXPECT_EQ(f.RecentFile(0), (work_ / "a.si").string());
  EXPECT_EQ(f.RecentFile(1), (work_ / "b.si").string());
  EXPECT_EQ(f.RecentFile(2), (work_ / "a.si").string());
  for (waveview::DocumentWindow* doc : f.Documents()) {
    for (int j = 0; j < 3; ++j) {
      QAction* entry = doc->action(QStringLiteral("mnuFileMRU%1").arg(j));
      EXPECT_TRUE(entry->isVisible());
      EXPECT_EQ(entry->text().toStdString(), f.RecentFile(j));
    }
  }
  EXPECT_TRUE(f.frame_action("mnuFileMRU2")->isVisible());
  EXPECT_FALSE(f.frame_action("mnuFileMRU3")->isVisible());
}

// Waits, with the event loop running, until the condition holds or five seconds pass.
bool wait_for(const std::function<bool()>& condition) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!condition() && std::chrono::steady_clock::now() < until)
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  return condition();
}

TEST_F(WavoriaFrame, ToolbarTimerRunsEveryHalfSecond) {
  FrameWindow& f = open_frame();
  auto* timer = f.findChild<QTimer*>("tmrToolbar");
  ASSERT_NE(timer, nullptr);
  EXPECT_EQ(timer->interval(), 500);
  EXPECT_TRUE(timer->isActive());
  // Nobody calls TimerTick here: the timer clears the status text of a frame without
  // children and follows a grid width changed behind the buttons' back.
  f.SetStatusText("left over");
  EXPECT_TRUE(wait_for([&] { return f.StatusText().empty(); }));
  f.OpenFile(design("a").string());
  f.Settings().lGridWidth = 400;
  EXPECT_TRUE(wait_for([&] { return f.button("PHGrid")->isEnabled(); }));
  f.Settings().lGridWidth = 1200;
  EXPECT_TRUE(wait_for([&] { return !f.button("PHGrid")->isEnabled(); }));
  EXPECT_TRUE(f.button("MHGrid")->isEnabled());
}

TEST_F(WavoriaFrame, TimerFollowsActiveChild) {
  FrameWindow& f = open_frame();
  f.SetStatusText("left over");
  f.TimerTick();
  for (const char* key : {"Save", "Print", "AddSignal", "DeleteSignal", "AddVector", "DeleteVector",
                          "Simulate", "Compile", "PHGrid", "MHGrid", "PVGrid", "MVGrid"})
    EXPECT_FALSE(f.button(key)->isEnabled()) << key;
  for (const char* key : {"New", "Open", "ReturnDROM"}) EXPECT_TRUE(f.button(key)->isEnabled()) << key;
  EXPECT_EQ(f.StatusText(), "");

  f.OpenFile(design("a").string());
  f.TimerTick();
  for (const char* key : {"Save", "Print", "AddSignal", "Simulate", "Compile", "PHGrid", "MHGrid"})
    EXPECT_TRUE(f.button(key)->isEnabled()) << key;
  EXPECT_TRUE(f.toolbar().isVisible());
  EXPECT_FALSE(f.edit_toolbar().isVisible());

  // The grid buttons keep 200 to 1200 twips.
  struct Case {
    int start;
    const char* key;
    int after;
    bool plus_enabled, minus_enabled;
  };
  const Case cases[] = {{1150, "PHGrid", 1200, false, true},
                        {1200, "PHGrid", 1200, false, true},
                        {250, "MHGrid", 200, true, false},
                        {200, "MHGrid", 200, true, false},
                        {400, "PHGrid", 500, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + c.key);
    f.Settings().lGridWidth = c.start;
    f.ToolbarButton(c.key);
    EXPECT_EQ(f.Settings().lGridWidth, c.after);
    EXPECT_EQ(f.button("PHGrid")->isEnabled(), c.plus_enabled);
    EXPECT_EQ(f.button("MHGrid")->isEnabled(), c.minus_enabled);
  }
  f.Settings().lGridHeight = 1200;
  f.ToolbarButton("PVGrid");
  EXPECT_EQ(f.Settings().lGridHeight, 1200);

  // A text editor swaps the toolbars; closing the last child clears the status.
  f.LoadEditor(design("e").string(), false);
  f.TimerTick();
  EXPECT_FALSE(f.toolbar().isVisible());
  EXPECT_TRUE(f.edit_toolbar().isVisible());
  for (EditorWindow* e : f.Editors()) e->close();
  for (waveview::DocumentWindow* d : f.Documents()) d->close();
  settle();
  EXPECT_EQ(f.ChildCount(), 0);
  f.SetStatusText("x");
  f.TimerTick();
  EXPECT_EQ(f.StatusText(), "");
  EXPECT_FALSE(f.button("Save")->isEnabled());
}

TEST_F(WavoriaFrame, BadTestProgramKeepsDocumentButtonsOff) {
  const fs::path bad = work_ / "bad.si";
  testing::write_file(bad, "ORDER: A, A;\nVECTORS:\n0 0\n");
  testing::write_file(work_ / "bad.sim", "%SIGNAL\nPIN 2 = A \n%END\n");
  FrameWindow& f = open_frame();
  f.OpenFile(bad.string());
  ASSERT_NE(f.ActiveDocument(), nullptr);
  ASSERT_TRUE(f.ActiveDocument()->document().bBadSIFile);
  f.TimerTick();
  for (const char* key : {"Save", "Print", "AddSignal", "Simulate", "Compile"})
    EXPECT_FALSE(f.button(key)->isEnabled());
  EXPECT_TRUE(f.button("PHGrid")->isEnabled());
}

TEST_F(WavoriaFrame, NewDesignFromDesignFile) {
  const fs::path pld = work_ / "count.pld";
  testing::write_file(pld, "Name count;\nPartNo 7;\nDevice g22v10;\n");
  design("count");  // its signal file
  FrameWindow& f = open_frame();
  dialogs_.answer(std::optional<QString>(QString::fromStdString(pld.string())));
  script([](QDialog& d) {
    auto& dialog = static_cast<DesignDialog&>(d);
    dialog.DesignFile_Click();
    platform::qt::testing::save_screenshot(dialog, "WavoriaFrame.NewDesign_Dialog");
    dialog.OK_Click();
  });
  f.NewDesign();
  ASSERT_EQ(f.ChildCount(), 1);
  waveview::DocumentWindow* doc = f.ActiveDocument();
  EXPECT_EQ(doc->windowTitle(), "count.SI");
  EXPECT_EQ(doc->document().sProjFile, (work_ / "count").string());
  EXPECT_EQ(doc->document().sPartNo, "7");
  EXPECT_EQ(doc->document().sDevice, "g22v10");
  EXPECT_TRUE(doc->document().bSimFileExists);
  EXPECT_EQ(f.RecentFile(0), (work_ / "count").string() + ".si");
}

TEST_F(WavoriaFrame, NewDesignWithoutSignalFileKeepsTheWindow) {
  FrameWindow& f = open_frame();
  dialogs_.answer(Answer::No);
  script([](QDialog& d) { static_cast<DesignDialog&>(d).OK_Click(); });
  f.NewDesign();
  ASSERT_EQ(f.ChildCount(), 1);
  EXPECT_EQ(f.ActiveDocument()->windowTitle(), "Name.SI");
  EXPECT_EQ(f.RecentFile(0), ".si");
  ASSERT_EQ(dialogs_.messages().size(), 1);
  EXPECT_TRUE(dialogs_.messages()[0].contains("This file may be required"));
}

TEST_F(WavoriaFrame, TemporaryEditorFileIsGone) {
  FrameWindow& f = open_frame();
  const fs::path temp = work_ / "~SM1234.tmp";
  testing::write_file(temp, "NAME x;\n");
  f.LoadEditor(temp.string(), true);
  ASSERT_EQ(f.Editors().size(), 1U);
  EXPECT_FALSE(fs::exists(temp));
  EXPECT_TRUE(f.Editors()[0]->windowTitle().endsWith(" - *READ ONLY*"));
  EXPECT_EQ(f.Editors()[0]->text().toPlainText(), "NAME x;\n");
  EXPECT_FALSE(f.edit_button("Save")->isEnabled());
}

TEST_F(WavoriaFrame, EveryHelpKeywordHasItsPage) {
  const std::string help = (root_ / "wavoria" / "help").string();
  const gui::HelpIndex index = gui::HelpIndex::load(help);
  for (const char* keyword : {"Wavoria Overview", "Signals", "Colors", "Grid", "Vectors", "Contents"}) {
    SCOPED_TRACE(keyword);
    const auto page = index.page(keyword);
    ASSERT_TRUE(page.has_value());
    EXPECT_TRUE(fs::is_regular_file(help + "/" + *page));
  }
  for (const auto& [keyword, page] : index.entries())
    EXPECT_TRUE(fs::is_regular_file(help + "/" + page)) << page;
  FrameWindow& f = open_frame();
  f.HelpKeyword("Grid");
  ASSERT_NE(f.help().browser(), nullptr);
  EXPECT_TRUE(f.help().browser()->source().toLocalFile().endsWith("grid.html"));
  EXPECT_TRUE(f.help().browser()->toPlainText().contains("1200 twips"));
  platform::qt::testing::save_screenshot(*f.help().browser(), "WavoriaFrame.Help_Grid");
}

// Exit ends the program whatever windows are open: the help window goes with the frame,
// and the event loop ends as the program's does.
TEST_F(WavoriaFrame, ExitWithTheHelpWindowOpenEndsTheProgram) {
  FrameWindow& f = open_frame();
  f.frame_action("mnuHelpContents")->trigger();
  ASSERT_NE(f.help().browser(), nullptr);
  ASSERT_TRUE(f.help().browser()->isVisible());
  platform::qt::testing::save_screenshot(*f.help().browser(), "WavoriaFrame.ExitWithHelp_HelpWindow");
  platform::qt::testing::save_screenshot(f, "WavoriaFrame.ExitWithHelp_Frame");
  EXPECT_TRUE(
      platform::qt::testing::event_loop_ends_after([&f] { f.frame_action("mnuFIleExit")->trigger(); }));
  EXPECT_FALSE(f.isVisible());
  EXPECT_FALSE(f.help().browser()->isVisible());
}

// The help window opens over the middle of the frame, whole inside the screen's available
// area with its frame, wherever the frame is: in the middle of the screen, and at its
// bottom right corner partly off it. (HelpWindowSmallScreen runs it once more on a screen
// lower than the window's usual height.)
TEST_F(WavoriaFrame, HelpWindowOpensOverTheFrameInsideTheScreen) {
  for (const bool corner : {false, true}) {
    SCOPED_TRACE(corner ? "frame at the corner" : "frame in the middle");
    FrameWindow& f = open_frame();
    const QRect available = f.screen()->availableGeometry();
    f.resize(available.width() / 2, available.height() / 2);
    if (corner) {
      f.move(available.right() - 300, available.bottom() - 200);
    } else {
      QRect middle = f.frameGeometry();
      middle.moveCenter(available.center());
      f.move(middle.topLeft());
    }
    settle(0);
    f.frame_action("mnuHelpContents")->trigger();
    QTextBrowser* help = f.help().browser();
    ASSERT_NE(help, nullptr);
    settle(0);
    const QRect frame = help->frameGeometry();
    EXPECT_TRUE(available.contains(frame))
        << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height() << " in "
        << available.width() << "x" << available.height();
    EXPECT_GE(help->width(), std::min(640, available.width() / 2));
    EXPECT_GE(help->height(), std::min(480, available.height() / 2));
    // In the middle the help window lies centred over the frame, at its usual size, when
    // the screen has room for it.
    if (!corner && available.height() >= 480 + frame.height() - help->height() &&
        available.width() >= 640 + frame.width() - help->width()) {
      EXPECT_LE((frame.center() - f.frameGeometry().center()).manhattanLength(), 2);
      EXPECT_EQ(help->size(), QSize(640, 480));
    }
    platform::qt::testing::save_screenshot(
        *help, std::string("WavoriaFrame.HelpPlaced_") + (corner ? "corner" : "middle"));
    frame_.reset();
  }
}

// Started with a relative name ("decoder.si" in its directory), the editor keeps the
// whole path: the recently used entry opens that file when the program runs later in
// another directory holding a file of the same name.
TEST_F(WavoriaFrame, RecentFileOfARelativeNameOpensThatFileFromElsewhere) {
  const fs::path one = work_ / "one";
  const fs::path two = work_ / "two";
  for (const fs::path& dir : {one, two}) {
    fs::create_directories(dir);
    fs::rename(design("decoder"), dir / "decoder.si");
    fs::rename(work_ / "decoder.sim", dir / "decoder.sim");
  }
  // The second directory's file has one vector more.
  testing::write_file(two / "decoder.si", testing::read_file(two / "decoder.si") + "0 0 L\n");
  const fs::path here = fs::current_path();
  struct Back {
    fs::path dir;
    ~Back() { fs::current_path(dir); }
  } back{here};
  fs::current_path(one);
  FrameWindow& first = open_frame({"decoder.si"});
  ASSERT_NE(first.ActiveDocument(), nullptr);
  EXPECT_EQ(first.ActiveDocument()->windowTitle().toStdString(), (one / "decoder.si").string());
  EXPECT_EQ(first.RecentFile(0), (one / "decoder.si").string());
  first.close();
  frame_.reset();
  fs::current_path(two);
  FrameWindow& later = open_frame();
  EXPECT_EQ(later.RecentFile(0), (one / "decoder.si").string());
  later.frame_action("mnuFileMRU0")->trigger();
  settle(0);
  waveview::DocumentWindow* doc = later.ActiveDocument();
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->windowTitle().toStdString(), (one / "decoder.si").string());
  EXPECT_EQ(doc->document().nVectors, 3);
  later.resize(900, 600);
  platform::qt::testing::save_screenshot(later);
}

TEST_F(WavoriaFrame, WithoutHelpContentsSaysSo) {
  fs::remove_all(root_ / "wavoria" / "help");
  FrameWindow& f = open_frame();
  f.frame_action("mnuHelpContents")->trigger();
  ASSERT_EQ(dialogs_.messages().size(), 1);
  EXPECT_EQ(dialogs_.messages()[0],
            "Unable to display Help Contents. There is no Help associated with this project.");
}

TEST_F(WavoriaFrame, AboutOffersNoSystemInformation) {
  FrameWindow& f = open_frame();
  script([](QDialog& d) {
    platform::qt::testing::save_screenshot(d, "WavoriaFrame.About");
    d.findChild<QPushButton*>("cmdSysInfo")->click();
    d.accept();
  });
  f.ShowAbout();
  ASSERT_EQ(dialogs_.messages().size(), 1);
  EXPECT_EQ(dialogs_.messages()[0], "System Information Is Unavailable At This Time");
}

TEST_F(WavoriaFrame, ReturnToDromStudio) {
  FrameWindow& f = open_frame();
  std::vector<std::string> started;
  f.set_program_starter([&](const std::string& program) {
    started.push_back(program);
    return true;
  });
  // No IDE: asked, and started on Yes only.
  dialogs_.answer(Answer::No);
  f.ToolbarButton("ReturnDROM");
  EXPECT_TRUE(started.empty());
  dialogs_.answer(Answer::Yes);
  f.ToolbarButton("ReturnDROM");
  ASSERT_EQ(started.size(), 1U);
  EXPECT_EQ(started[0], (root_ / "dromstudio" / "dromstudio").string());
  EXPECT_EQ(dialogs_.log().size(), 2);
  EXPECT_TRUE(dialogs_.log()[0].startsWith("message Open DromStudio: DromStudio is not currently running"));

  // A running IDE (its channel served from another thread) is asked to come to the front.
  std::atomic<int> displays{0};
  std::atomic<bool> ready{false};
  FakeIde fake_ide(displays, ready);
  fake_ide.start();
  for (int i = 0; i < 200 && !ready; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(ready);
  f.ToolbarButton("ReturnDROM");
  fake_ide.quit();
  fake_ide.wait();
  EXPECT_EQ(displays, 1);
  EXPECT_EQ(dialogs_.log().size(), 2);
  EXPECT_EQ(started.size(), 1U);
}

}  // namespace frame_test
}  // namespace drom::wavoria
