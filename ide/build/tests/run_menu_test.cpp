// The Run menu of an editor window inside the main window, with the real libraries of
// the build's installation tree.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "ide/build/devices_dialog.hpp"
#include "ide/editor/editor_window.hpp"
#include "ide/shell/main_window.hpp"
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

}  // namespace run_menu_test
}  // namespace drom::ide
