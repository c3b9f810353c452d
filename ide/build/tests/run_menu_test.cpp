// The Run menu of an editor window inside the main window, with the real libraries of
// the build's installation tree.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QTextEdit>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "ide/build/devices_dialog.hpp"
#include "ide/editor/editor_window.hpp"
#include "ide/shell/main_window.hpp"
#include "ide/shell/project_window.hpp"
#include "ide/shell/tests/dialog_catcher.hpp"
#include "platform/gui/message_code.hpp"
#include "platform/gui/status_window.hpp"
#include "platform/qt/answering_dialogs.hpp"
#include "platform/qt/tests/scratch.hpp"

namespace drom::ide {
namespace run_menu_test {

namespace fs = std::filesystem;
using platform::qt::Answer;

class RunMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::path(platform::qt::testing::scratch_root()) / "menu";
    fs::remove_all(root_);
    fs::create_directories(root_ / "dromstudio");
    fs::create_directories(root_ / "work");
    for (const char* name : {"counter.pld", "counter.si"})
      fs::copy_file(fs::path(DROM_SOURCE_DIR) / "examples" / name, root_ / "work" / name);
    state_.layout = compute_install_layout((root_ / "dromstudio" / "dromstudio").string());
    state_.layout.shared_dir = DROM_SHARED;
    state_.settings.library_name = std::string(DROM_SHARED) + "drom.dl";
    state_.settings.device_catalog = std::string(DROM_SHARED) + "Devices.ref";
    window_ = std::make_unique<MainWindow>(state_, dialogs_);
    window_->load({"DejaVu Sans Mono", "DejaVu Sans"});
    window_->set_error_messages(load_error_messages(DROM_ERROR_FILE));
    state_.device_name = "p22v10";
    state_.options.options.compiler = "jalf";
    state_.options.options.simulator = "l";
    window_->show();
    window_->runs().on_modal = [this](gui::StatusWindow& status) {
      status_ = {status.status(), status.errors(), status.warnings()};
      status.ok_button().click();
    };
  }
  void TearDown() override {
    if (screenshot_) platform::qt::testing::save_screenshot(*window_);
    for (EditorWindow* editor : window_->documents()) editor->set_dirty(false);
    window_->close();
    window_.reset();
    fs::remove_all(root_);
  }
  EditorWindow* open(const char* name) {
    return window_->open_document(QString::fromStdString((root_ / "work" / name).string()));
  }
  QListWidget& list() { return window_->message_list().list(); }

  fs::path root_;
  IdeState state_;
  platform::qt::AnsweringDialogs dialogs_;
  std::unique_ptr<MainWindow> window_;
  QStringList status_;
  bool screenshot_ = false;
};

TEST_F(RunMenu, CompileAndSimulateTheCounter) {
  // p22v10 chosen in the catalogue.
  state_.device_name = "&";
  {
    DevicesDialog devices(state_.device_name, state_.layout.shared_dir, dialogs_);
    for (int row = 0; row < devices.packages().count(); ++row)
      if (devices.packages().item(row)->text().startsWith("24-pin")) devices.packages().setCurrentRow(row);
    devices.in_file().setChecked(false);
    devices.ok();
  }
  ASSERT_EQ(state_.device_name, "p22v10");
  EditorWindow* editor = open("counter.pld");
  ASSERT_NE(editor, nullptr);
  state_.design_base = (root_ / "work" / "other").string();
  dialogs_.answer(Answer::Yes);  // make the window's file the project
  editor->action("mnuRunDepCompile")->trigger();
  EXPECT_EQ(state_.design_base, (root_ / "work" / "counter").string());
  EXPECT_EQ(status_, QStringList({"Compilation successful!", "0", "0"}));
  EXPECT_TRUE(fs::exists(root_ / "work" / "counter.jed"));
  EXPECT_GT(list().count(), 0);
  status_.clear();
  editor->action("mnuRunDepSimulate")->trigger();
  EXPECT_EQ(status_, QStringList({"Simulation successful!", "0", "0"}));
  EXPECT_TRUE(fs::exists(root_ / "work" / "counter.so"));
  EXPECT_EQ(dialogs_.log().size(), 1);  // the project question only
  EXPECT_FALSE(editor->action("mnuRunVhdlCompile")->isEnabled());
}

TEST_F(RunMenu, BrokenDesignCountsItsNumberedErrorLines) {
  std::ofstream(root_ / "work" / "counter.pld", std::ios::app) << "\nQ0.D = ;\nnonsense here @ ;\n";
  state_.design_base = (root_ / "work" / "counter").string();
  EditorWindow* editor = open("counter.pld");
  editor->action("mnuRunIndepCompile")->trigger();
  ASSERT_EQ(status_.size(), 3);
  int numbered = 0;
  for (int row = 0; row < list().count(); ++row) {
    const std::string line = list().item(row)->text().toStdString();
    if (gui::numbered_message_code(line) && line.find("arning") == std::string::npos) ++numbered;
  }
  EXPECT_GT(numbered, 0);
  EXPECT_EQ(status_[1].toInt(), numbered);
}

TEST_F(RunMenu, SaveAndProjectChecks) {
  EditorWindow* editor = open("counter.pld");
  // Not the project, and the answer is No: nothing runs.
  state_.design_base = (root_ / "work" / "other").string();
  dialogs_.answer(Answer::No);
  editor->action("mnuRunDepCompile")->trigger();
  EXPECT_TRUE(status_.isEmpty());
  EXPECT_EQ(state_.design_base, (root_ / "work" / "other").string());
  // A changed text not saved: the file on disk is compiled, the window stays changed.
  state_.design_base = (root_ / "work" / "counter").string();
  editor->set_dirty(true);
  dialogs_.answer(Answer::No);
  editor->action("mnuRunIndepCompile")->trigger();
  EXPECT_EQ(status_.value(0), "Compilation successful!");
  EXPECT_TRUE(editor->dirty());
  // A save that fails is reported and nothing runs.
  status_.clear();
  editor->setWindowTitle(QString::fromStdString((root_ / "missing" / "counter.pld").string()));
  dialogs_.clear_log();
  dialogs_.answer(Answer::Yes);
  editor->action("mnuRunDepSimulate")->trigger();
  EXPECT_TRUE(status_.isEmpty());
  ASSERT_EQ(dialogs_.log().size(), 2);
  EXPECT_TRUE(dialogs_.log()[1].startsWith("message Save File Error")) << dialogs_.log()[1].toStdString();
}

// The message window closed by its close box, then F9 in an editor: the run shows the
// window again with the run's lines (it once wrote into the list of the closed window and
// ended the program); closed again, its entry in the Window menu brings it back.
TEST_F(RunMenu, AClosedMessageWindowComesBackForTheNextRun) {
  screenshot_ = true;
  state_.design_base = (root_ / "work" / "counter").string();
  EditorWindow* editor = open("counter.pld");
  const QPointer<QMdiSubWindow> messages(window_->message_window());
  window_->mdi_area().setActiveSubWindow(messages);
  messages->close();  // what its close box does
  QCoreApplication::processEvents();
  ASSERT_FALSE(messages.isNull());
  EXPECT_FALSE(messages->isVisible());

  window_->mdi_area().setActiveSubWindow(editor);
  editor->text_control().setFocus();
  QTest::keyClick(&editor->text_control(), Qt::Key_F9);
  EXPECT_EQ(status_, QStringList({"Compilation successful!", "0", "0"}));
  ASSERT_FALSE(messages.isNull());
  EXPECT_TRUE(messages->isVisible());
  EXPECT_TRUE(list().isVisible());
  EXPECT_GT(list().count(), 0);

  messages->close();
  QMenu* window_menu = editor->findChild<QMenu*>("mnuWindow");
  ASSERT_NE(window_menu, nullptr);
  emit window_menu->aboutToShow();
  QAction* entry = nullptr;
  for (QAction* a : window_menu->actions())
    if (a->text().endsWith(" Messages")) entry = a;
  ASSERT_NE(entry, nullptr);
  entry->trigger();
  EXPECT_TRUE(messages->isVisible());
  EXPECT_TRUE(list().isVisible());
  EXPECT_EQ(window_->mdi_area().activeSubWindow(), messages.data());
}

// Ctrl+W is Options, Compiler in every window of the IDE that can be active; it closes
// none of them, and no window's own Close makes it ambiguous. The help window and the
// status window of a run are windows of their own: there it does nothing.
QStringList g_warnings;
void collect_warning(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type == QtWarningMsg) g_warnings << text;
}

TEST_F(RunMenu, CtrlWIsTheCompilerOptionsInEveryWindow) {
  screenshot_ = true;
  state_.design_base = (root_ / "work" / "counter").string();
  ide::testing::DialogCatcher dialogs;
  const QtMessageHandler previous = qInstallMessageHandler(collect_warning);
  // Presses Ctrl+W in `focus` (a widget of the active window) and gives the dialogs it
  // opened.
  const auto press = [&](QWidget& focus) {
    dialogs.shown.clear();
    g_warnings.clear();
    focus.activateWindow();
    QApplication::setActiveWindow(focus.window());
    focus.setFocus();
    QTest::keyClick(&focus, Qt::Key_W, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_TRUE(g_warnings.filter("Ambiguous").isEmpty()) << g_warnings.join("\n").toStdString();
    return dialogs.shown;
  };
  QMdiArea& area = window_->mdi_area();
  const QPointer<QMdiSubWindow> messages(window_->message_window());
  QStringList in_status;
  window_->runs().on_modal = [&](gui::StatusWindow& status) {
    status_ = {status.status(), status.errors(), status.warnings()};
    in_status = press(status.ok_button());
    EXPECT_TRUE(status.isVisible());
    status.ok_button().click();
  };
  struct Row {
    const char* active;
    std::function<QWidget*()> make_active;  // the widget that has the focus
    QStringList dialogs;                    // the dialogs Ctrl+W opens there
  };
  EditorWindow* untitled = nullptr;
  EditorWindow* design = nullptr;
  const QStringList compiler{"frmCompiler"};
  const Row rows[] = {
      {"the message window alone", [&] { area.setActiveSubWindow(messages); return messages->widget(); },
       compiler},
      {"an untitled text beside the message window",
       [&] {
         untitled = window_->open_document();
         area.setActiveSubWindow(untitled);
         return &untitled->text_control();
       },
       compiler},
      {"a design's editor (its project window open)",
       [&] {
         design = open("counter.pld");
         area.setActiveSubWindow(design);
         return &design->text_control();
       },
       compiler},
      {"the message window", [&] { area.setActiveSubWindow(messages); return messages->widget(); }, compiler},
      {"the project window",
       [&] {
         area.setActiveSubWindow(window_->project_window());
         return static_cast<QWidget*>(&window_->project_window()->tree());
       },
       compiler},
      {"the help window",
       [&] {
         window_->help_contents();
         window_->help_window()->activateWindow();
         return static_cast<QWidget*>(window_->help_window());
       },
       {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.active);
    QWidget* focus = row.make_active();
    QCoreApplication::processEvents();
    EXPECT_EQ(press(*focus), row.dialogs);
    ASSERT_FALSE(messages.isNull());
    EXPECT_TRUE(messages->isVisible());
    if (design != nullptr) {
      ASSERT_NE(window_->project_window(), nullptr);
      EXPECT_TRUE(window_->project_window()->isVisible());
    }
    EXPECT_EQ(window_->documents().size(), (untitled != nullptr) + (design != nullptr));
  }
  ASSERT_NE(window_->help_window(), nullptr);
  EXPECT_TRUE(window_->help_window()->isVisible());
  // The status window of a run, waiting for OK.
  window_->activateWindow();
  area.setActiveSubWindow(design);
  design->action("mnuRunIndepCompile")->trigger();
  EXPECT_EQ(status_.value(0), "Compilation successful!");
  EXPECT_TRUE(in_status.isEmpty()) << in_status.join(",").toStdString();
  qInstallMessageHandler(previous);
}

// A fitter that does not fit the design: its exit status and the compiler's numbered
// message stand on lines of their own, and a click on the numbered one explains it.
TEST_F(RunMenu, ANoFitIsExplainedLineByLine) {
  screenshot_ = true;
  // A stand-in fitter in the design's directory, where the compiler looks first.
  const fs::path fitter = root_ / "work" / "zorn7120";
  std::ofstream(fitter) << "#!/bin/sh\necho 'Design does not fit'\nexit 102\n";
  fs::permissions(fitter, fs::perms::owner_all);
  std::ofstream(root_ / "work" / "small.pld")
      << "NAME small; PARTNO 1; REVISION 1; DATE 2026-12-16; DESIGNER t; COMPANY t; ASSEMBLY t;\n"
         "LOCATION t; DEVICE qzv7120c44;\nPIN 2 = a;\nPIN 3 = b;\nPIN 4 = y;\ny = a & b;\n";
  state_.device_name = "qzv7120c44";
  state_.design_base = (root_ / "work" / "small").string();
  EditorWindow* editor = open("small.pld");
  editor->action("mnuRunDepCompile")->trigger();
  ASSERT_EQ(status_.size(), 3);
  EXPECT_EQ(status_[1], "1");
  const QString exit_line = "RunExe: " + QString::fromStdString(fitter.string()) + " ended with exit status 102";
  QStringList lines;
  for (int row = 0; row < list().count(); ++row) lines << list().item(row)->text();
  ASSERT_TRUE(lines.contains(exit_line)) << lines.join("\n").toStdString();
  EXPECT_EQ(lines.value(lines.indexOf(exit_line) + 1), "[0010dk] Fitter could not fit design")
      << lines.join("\n").toStdString();

  EXPECT_EQ(ide::testing::explanation_of_line(list(), static_cast<int>(lines.indexOf(exit_line)) + 1),
            (QStringList{"0010dk", "Fitter could not fit design", "Fatal"}));
}

}  // namespace run_menu_test
}  // namespace drom::ide
