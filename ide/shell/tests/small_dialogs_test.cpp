#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <QStatusBar>
#include <filesystem>
#include <fstream>
#include <thread>

#include "ide/shell/directory_dialogs.hpp"
#include "ide/shell/main_window.hpp"
#include "ide/shell/shell_process.hpp"
#include "platform/qt/answering_dialogs.hpp"
#include "platform/qt/registry_key.hpp"
#include "platform/qt/tests/scratch.hpp"

namespace drom::ide {
namespace {

using platform::qt::AnsweringDialogs;
namespace fs = std::filesystem;

TEST(UtilityDialog, BrowseProposesTheNameAndOkChecksBoth) {
  AnsweringDialogs dialogs;
  UtilityDialog dialog("", "", dialogs);
  dialog.show();
  // OK with no program: the program message first.
  dialog.ok();
  EXPECT_EQ(dialogs.messages(), QStringList{"You must select a program file or Cancel to close."});
  EXPECT_TRUE(dialog.isVisible());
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
  dialog.browse();
  EXPECT_EQ(dialog.program, "");
  EXPECT_EQ(dialog.findChild<QLineEdit*>("ProgramName")->text(), "Editor");
}

TEST(SelectDirectoryDialog, OkWithoutTouchingKeepsThePreset) {
  SelectDirectoryDialog dialog("/tmp");
  dialog.show();
  platform::qt::testing::save_screenshot(dialog);
  dialog.accept();
  EXPECT_EQ(dialog.path, "/tmp");
  EXPECT_FALSE(dialog.cancelled);
}

TEST(ShellAndWait, MissingProgramAndARun) {
  AnsweringDialogs dialogs;
  EXPECT_EQ(shell_and_wait("/nonexistent/prl", {"/w/board.edn"}, dialogs), kProgramNotFound);
  EXPECT_EQ(dialogs.messages(), QStringList{"Unable to execute  /nonexistent/prl /w/board.edn"});
  EXPECT_EQ(shell_and_wait("/bin/true", {}, dialogs), 0);
  EXPECT_EQ(dialogs.messages().size(), 1);
}

// A tool nobody runs is started with "/NoSplash"; a missing tool program is reported.
TEST(DdeOpenFile, StartsTheToolWhenNoneAnswers) {
  const std::string root = platform::qt::testing::scratch_root() + "/dde";
  fs::remove_all(root);
  fs::create_directories(root + "/dromstudio");
  fs::create_directories(root + "/wavoria");
  const std::string seen = root + "/started.txt";
  {
    std::ofstream tool(root + "/wavoria/wavoria");
    tool << "#!/bin/sh\necho \"$@\" > " << seen << "\n";
  }
  fs::permissions(root + "/wavoria/wavoria", fs::perms::owner_all);
  IdeState state;
  state.layout = compute_install_layout(root + "/dromstudio/dromstudio");
  AnsweringDialogs dialogs;
  MainWindow window(state, dialogs);
  window.dde_open_file("Wavoria", "/w/design.si");
  // The shell makes the file before it writes the line: wait for the line.
  const auto written = [&] {
    std::error_code ec;
    return fs::file_size(seen, ec) >= 10 && !ec;
  };
  for (int i = 0; i < 1000 && !written(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::ifstream in(seen);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "/NoSplash");
  EXPECT_TRUE(dialogs.log().isEmpty());
  window.dde_open_file("Stavex", "/w/design.si");
  EXPECT_EQ(dialogs.messages(),
            QStringList{QString::fromStdString("Unable To Launch " + root + "/stavex/stavex")});
  EXPECT_EQ(window.status_text(1), "");
  fs::remove_all(root);
}

}  // namespace
}  // namespace drom::ide
