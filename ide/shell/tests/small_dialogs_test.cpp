/*
 * Drives the IDE's small dialogs without a user: AnsweringDialogs stands in for the dialog
 * service, gives the answers a test has set beforehand and logs messages and file choices, so that
 * texts can be compared exactly. The first tests call single dialogs and two process launchers
 * directly, the launchers with real programs. The last test builds dialogs over a live main window
 * from a table of factories and measures each one after it is shown.
 */
#include "ide/shell/small_dialogs.hpp"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>

#include "ide/build/compiler_dialog.hpp"
#include "ide/build/devices_dialog.hpp"
#include "ide/build/error_dialog.hpp"
#include "ide/build/export_dialog.hpp"
#include "ide/build/option_dialogs.hpp"
#include "ide/build/partition_library_dialog.hpp"
#include "ide/build/partition_params_dialog.hpp"
#include "ide/editor/find_dialog.hpp"
#include "ide/editor/macro_create_dialog.hpp"
#include "ide/editor/macro_def_dialog.hpp"
#include "ide/editor/macro_ref_dialog.hpp"
#include "ide/editor/new_design_dialog.hpp"
#include "ide/editor/table_dialog.hpp"
#include "ide/shell/app_title.hpp"
#include "ide/shell/directory_dialogs.hpp"
#include "ide/shell/main_window.hpp"
#include "ide/shell/preferences_dialog.hpp"
#include "ide/shell/shell_process.hpp"
#include "ide/shell/tests/frame_fixture.hpp"
#include "platform/qt/answering_dialogs.hpp"
#include "platform/qt/registry_key.hpp"
#include "platform/qt/tests/scratch.hpp"
#include "platform/qt/tests/title_room.hpp"

namespace drom::ide {
namespace small_dialogs_test {

using platform::qt::AnsweringDialogs;
namespace fs = std::filesystem;

TEST(UtilityDialog, BrowseProposesTheNameAndOkChecksBoth) {
  AnsweringDialogs dialogs;
  UtilityDialog dialog("", "", dialogs);
  // Visibility is how the test tells a refused OK from an accepted one, so the dialog has to be
  // shown before the first ok().
  dialog.show();
  // OK with no program: the program message first.
  dialog.ok();
  EXPECT_EQ(dialogs.messages(), QStringList{"You must select a program file or Cancel to close."});
  EXPECT_TRUE(dialog.isVisible());
  // The answer has to be set before browse() asks for a file. Only the last part of the path
  // becomes the proposed name: "/tools/EDIT" gives "EDIT".
  dialogs.answer(std::optional<QString>("/tools/EDIT"));
  dialog.browse();
  EXPECT_EQ(dialog.program, "/tools/EDIT");
  EXPECT_EQ(dialog.name, "EDIT");
  EXPECT_EQ(dialog.findChild<QLineEdit*>("ProgramName")->text(), "EDIT");
  EXPECT_EQ(dialogs.file_choices().back().title, "Select Program");
  platform::qt::testing::save_screenshot(dialog);
  // An emptied name keeps the dialog open with the name message.
  dialog.findChild<QLineEdit*>("ProgramName")->clear();
  dialog.ok();
  // The log still holds the program message from the first ok(), so only its last entry is
  // compared.
  EXPECT_EQ(dialogs.messages().last(),
            "You must assign a name for the menu or toolbar tip or press Cancel to close.");
  EXPECT_TRUE(dialog.isVisible());
  dialog.findChild<QLineEdit*>("ProgramName")->setText("Editor");
  dialog.ok();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.name, "Editor");
  // A cancelled Browse empties the program, keeps the name.
  dialogs.answer(std::optional<QString>());
  // An optional without a value stands for a cancelled choice. The dialog is closed by now, but
  // browse() still works on its fields: the program becomes empty, and the edit keeps "Editor"
  // from before the OK.
  dialog.browse();
  EXPECT_EQ(dialog.program, "");
  EXPECT_EQ(dialog.findChild<QLineEdit*>("ProgramName")->text(), "Editor");
}

TEST(SelectDirectoryDialog, OkWithoutTouchingKeepsThePreset) {
  SelectDirectoryDialog dialog("/tmp");
  dialog.show();
  platform::qt::testing::save_screenshot(dialog);
  // Nothing was selected before accept(), so the path can only be the one given to the
  // constructor.
  dialog.accept();
  EXPECT_EQ(dialog.path, "/tmp");
  EXPECT_FALSE(dialog.cancelled);
}

TEST(ShellAndWait, MissingProgramAndARun) {
  AnsweringDialogs dialogs;
  EXPECT_EQ(shell_and_wait("/nonexistent/prl", {"/w/board.edn"}, dialogs), kProgramNotFound);
  // The comparison is exact: two blanks follow "execute", and the argument is joined to the
  // program by one.
  EXPECT_EQ(dialogs.messages(), QStringList{"Unable to execute  /nonexistent/prl /w/board.edn"});
  // A program that runs to its end yields its exit code, 0 for /bin/true. The message count stays
  // at 1, so a successful run reports nothing.
  EXPECT_EQ(shell_and_wait("/bin/true", {}, dialogs), 0);
  EXPECT_EQ(dialogs.messages().size(), 1);
}

// A tool nobody runs is started with "/NoSplash"; a missing tool program is reported.
TEST(DdeOpenFile, StartsTheToolWhenNoneAnswers) {
  // The tree imitates an installation: a tool is looked for beside the program's directory, under
  // its name in lower case, so "Wavoria" is <root>/wavoria/wavoria.
  const std::string root = platform::qt::testing::scratch_root() + "/dde";
  // A started.txt left by an interrupted run would satisfy the wait below before the tool had run.
  fs::remove_all(root);
  fs::create_directories(root + "/dromstudio");
  fs::create_directories(root + "/wavoria");
  const std::string seen = root + "/started.txt";
  {
    // The inner block closes the stream before the script is started. An open one could leave the
    // text unflushed, and Linux refuses to execute a file that is open for writing.
    std::ofstream tool(root + "/wavoria/wavoria");
    tool << "#!/bin/sh\necho \"$@\" > " << seen << "\n";
  }
  // A file made by ofstream has no execute permission, so it could not be started without this.
  fs::permissions(root + "/wavoria/wavoria", fs::perms::owner_all);
  IdeState state;
  state.layout = compute_install_layout(root + "/dromstudio/dromstudio");
  AnsweringDialogs dialogs;
  MainWindow window(state, dialogs);
  window.dde_open_file("Wavoria", "/w/design.si");
  // The shell makes the file before it writes the line: wait for the line.
  const auto written = [&] {
    std::error_code ec;
    // "/NoSplash" has 9 characters and echo adds a newline, which makes 10. On an error file_size
    // returns the largest value of its type, which would pass the comparison alone, so ec is
    // tested as well.
    return fs::file_size(seen, ec) >= 10 && !ec;
  };
  // Waits at most 1000 times 10 ms, about ten seconds. If the tool never writes, the loop simply
  // ends and the comparison of the line fails.
  for (int i = 0; i < 1000 && !written(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::ifstream in(seen);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "/NoSplash");
  EXPECT_TRUE(dialogs.log().isEmpty());
  // No stavex directory was made, so this launch must fail with the full path in its message and
  // leave the status text empty.
  window.dde_open_file("Stavex", "/w/design.si");
  EXPECT_EQ(dialogs.messages(),
            QStringList{QString::fromStdString("Unable To Launch " + root + "/stavex/stavex")});
  EXPECT_EQ(window.status_text(1), "");
  fs::remove_all(root);
}

}  // namespace small_dialogs_test
}  // namespace drom::ide

namespace drom::ide {
namespace small_dialogs_test {

// Every dialog of the IDE is sized to its content at the system's font when it is shown
// over the main window: at least its size hints, every tab shown whole, its title with
// room for the window manager's buttons, and every text box showing its whole text (a
// long library path among them).
class DialogSizes : public testing::FrameTest {};

TEST_F(DialogSizes, EveryDialogShowsItsWholeContent) {
  const std::string long_dir = work_ + "/a rather long folder name/for the library of this test/Shared/";
  std::string library = long_dir + "drom.dl";
  std::string compiler_letters = state_.options.options.compiler;
  std::string simulator_letters = state_.options.options.simulator;
  std::string vhdl_letters = state_.options.options.vhdl;
  std::string device = "&";
  CompilerChoice compiler_choice;
  VhdlChoice vhdl_choice;
  // The help callbacks do nothing: the dialogs need one to be built, but the test never asks for
  // help.
  const HelpCall help = [](const QString&) {};
  const std::function<void()> help_call = [] {};
  std::string partition_options;
  std::string chipspl_dir;
  MainWindow* frame = window_.get();
  // Each factory captures the locals above by reference and runs only when its turn comes in the
  // loop, so these variables have to outlive the last dialog.
  std::vector<std::pair<const char*, std::function<QDialog*()>>> dialogs = {
      {"Compiler",
       [&] {
         return new CompilerDialog(compiler_letters, library, work_, compiler_choice, dialogs_, help, frame);
       }},
      {"Simulator", [&] { return new SimulatorDialog(simulator_letters, help, frame); }},
      {"Vhdl", [&] { return new VhdlDialog(vhdl_letters, vhdl_choice, help, frame); }},
      {"Devices", [&] { return new DevicesDialog(device, DROM_SHARED_DIR "/", dialogs_, frame); }},
      {"Export", [&] { return new ExportDialog(dialogs_, compiler_letters, help, frame); }},
      {"Error",
       [&] {
         return new ErrorDialog("0012ps", {"0012ps", "Fatal", "could not find LIBDROM", "d", "i"}, help,
                                frame);
       }},
      {"Preferences", [&] { return new PreferencesDialog(*frame, {}, frame); }},
      {"About", [&] { return new AboutBox(frame); }},
      {"SelectDirectory", [&] { return new SelectDirectoryDialog(QString::fromStdString(long_dir), frame); }},
      {"Utility",
       [&] {
         return new UtilityDialog(QString::fromStdString(long_dir + "editor"), "Editor", dialogs_, frame);
       }},
      {"Find", [&] { return new FindDialog(*frame, false, frame); }},
      {"Replace", [&] { return new FindDialog(*frame, true, frame); }},
      {"NewDesign", [&] { return new NewDesignDialog(*frame, frame); }},
      {"MacroDefinition", [&] { return new MacroDefDialog(*frame, frame); }},
      {"MacroCreate",
       [&] {
         return new MacroCreateDialog(*frame, NewMacro{"M", {"A", "B"}}, frame);
       }},
      {"MacroReference",
       [&] { return new MacroRefDialog(*frame, "", QString::fromStdString(work_ + "/x.pld"), frame); }},
      {"Table", [&] { return new TableDialog(dialogs_, help_call, frame); }},
      {"PartitionLibrary", [&] { return new PartitionLibraryDialog(work_ + "/", frame); }},
      {"PartitionParameters",
       [&] {
         return new PartitionParamsDialog(partition_options, chipspl_dir, work_ + "/", {"A", "B", "C", "D"},
                                          dialogs_, help_call, frame);
       }},
      // The message boxes of the dialog service, under the program's title (the macro
      // recorder's "cleared" box among them) and under a title of their own.
      {"MessageDromStudio",
       [&]() -> QDialog* {
         return new QMessageBox(QMessageBox::Information, app_title(), "?", QMessageBox::Ok, frame);
       }},
      {"MessageSaveChanges",
       [&]() -> QDialog* {
         return new QMessageBox(QMessageBox::Question, "Save Changes", "?",
                                QMessageBox::Yes | QMessageBox::No, frame);
       }},
  };
  for (const auto& [name, make] : dialogs) {
    // The checks below are EXPECTs in one long loop, so the trace is what names the failing dialog
    // while the others are still measured.
    SCOPED_TRACE(name);
    // The dialog also has the frame as its parent. Deleting it here, at the end of each round,
    // removes it from the frame's children, so it is not deleted twice.
    std::unique_ptr<QDialog> dialog(make());
    dialog->show();
    // Lets pending show and layout events run, so that the sizes read next are the final ones.
    QCoreApplication::processEvents();
    const QSize size = dialog->size();
    EXPECT_GE(size.width(), dialog->sizeHint().width());
    EXPECT_GE(size.height(), dialog->sizeHint().height());
    EXPECT_GE(size.width(), dialog->minimumSizeHint().width());
    EXPECT_GE(size.height(), dialog->minimumSizeHint().height());
    QString why;
    EXPECT_TRUE(platform::qt::testing::shows_whole_title(*dialog, &why)) << why.toStdString();
    // frameGeometry() includes the window manager's frame, and availableGeometry() leaves out
    // panels and docks, so the whole window has to fit in the usable area.
    EXPECT_TRUE(dialog->screen()->availableGeometry().contains(dialog->frameGeometry()));
    // Each page of each tab widget in turn: every tab whole, every text box its whole text.
    std::vector<QTabWidget*> tab_widgets;
    for (QTabWidget* tabs : dialog->findChildren<QTabWidget*>()) tab_widgets.push_back(tabs);
    // A null entry stands for a dialog without tabs: the page loop then runs once and the text
    // boxes are still checked.
    if (tab_widgets.empty()) tab_widgets.push_back(nullptr);
    for (QTabWidget* tabs : tab_widgets) {
      for (int page = 0; page < (tabs != nullptr ? tabs->count() : 1); ++page) {
        if (tabs != nullptr) {
          tabs->setCurrentIndex(page);
          // The new page has to be laid out before it is measured; the boxes on the other pages
          // are hidden and get skipped below.
          QCoreApplication::processEvents();
          const QTabBar* bar = tabs->tabBar();
          for (int tab = 0; tab < bar->count(); ++tab) {
            EXPECT_TRUE(bar->rect().contains(bar->tabRect(tab))) << tabs->tabText(tab).toStdString();
            // tabRect() is in the bar's coordinates, so its right edge is mapped to the dialog
            // before it is held against the dialog's width.
            EXPECT_LE(bar->mapTo(dialog.get(), bar->tabRect(tab).bottomRight()).x(), dialog->width());
          }
        }
        for (QLineEdit* edit : dialog->findChildren<QLineEdit*>()) {
          // The edits inside spin boxes and combo boxes are parts of those widgets and are left
          // out, as are hidden and empty ones.
          if (!edit->isVisible() || edit->text().isEmpty() ||
              edit->parentWidget()->inherits("QAbstractSpinBox") ||
              edit->parentWidget()->inherits("QComboBox"))
            continue;
          // A line edit scrolls to keep its cursor in view. With the cursor at the end, a text
          // that fits puts it at or beyond the text's width. A 300 pixel text in a 200 pixel box
          // scrolls instead, the cursor stays below 200, and the check fails.
          edit->setCursorPosition(static_cast<int>(edit->text().size()));
          EXPECT_GE(edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x(),
                    edit->fontMetrics().horizontalAdvance(edit->text()))
              << edit->objectName().toStdString() << ": " << edit->text().toStdString();
        }
      }
      // Chooses the page for the screenshot: the fifth (index 4) where there are at least five,
      // otherwise the first.
      if (tabs != nullptr) tabs->setCurrentIndex(tabs->count() > 4 ? 4 : 0);
    }
    platform::qt::testing::save_screenshot(*dialog, std::string("DialogSizes.") + name);
    dialog->close();
  }
}

}  // namespace small_dialogs_test
}  // namespace drom::ide
