// Utilities, Chipsplit of an editor window: disabled while the installation has no
// partitioning directory; with one (holding a fake of the outside libraries), Setup
// stores the option string and writes "TEMP.DEV", Run runs the libraries on the current
// design, and Database Editor lists "cslib.db".
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QMenu>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ide/build/chipsplit_window.hpp"
#include "ide/build/device_choice.hpp"
#include "ide/build/partition_library_dialog.hpp"
#include "ide/build/partition_params_dialog.hpp"
#include "ide/build/tests/partition_fixture.hpp"
#include "ide/editor/editor_window.hpp"
#include "ide/shell/main_window.hpp"
#include "platform/qt/answering_dialogs.hpp"
#include "platform/qt/registry_key.hpp"
#include "platform/qt/tests/scratch.hpp"

namespace drom::ide {
namespace editor_partition_test {

namespace fs = std::filesystem;

// Binary mode matters because a test compares a "\r\n" line end. A missing file gives an empty
// string, so the comparison fails instead of throwing.
std::string read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs `step` on the modal dialog of type D that `trigger` opens.
template <typename D>
void with_modal(QAction* trigger, std::function<void(D&)> step) {
  bool seen = false;
  // Queued before the trigger, which blocks until the dialog closes, so the lambda runs inside the
  // dialog's event loop. `step` must close the dialog.
  QTimer::singleShot(0, [&] {
    auto* dialog = dynamic_cast<D*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    seen = true;
    step(*dialog);
  });
  trigger->trigger();
  // A disabled action ignores trigger(); without this check a step that never ran would go
  // unnoticed.
  EXPECT_TRUE(seen);
}

// Works on a real MainWindow over a scratch installation, not on a fake shell.
class EditorChipsplit : public ::testing::Test {
 protected:
  // A method rather than SetUp because each test chooses whether the partitioning directory
  // exists. That must be settled before the layout is computed, so call it first.
  void open(bool with_partitioning) {
    root_ = platform::qt::testing::scratch_root() + "/chipsplit_frame";
    // Removes stored settings so that an earlier run cannot influence the window.
    fs::remove_all(platform::qt::config_home() + "/Merovant");
    fs::remove_all(root_);
    fs::create_directories(root_ + "/dromstudio");
    fs::create_directories(root_ + "/Shared");
    fs::create_directories(root_ + "/work");
    fs::copy_file(DROM_SHARED_DIR "/drom.dl", root_ + "/Shared/drom.dl");
    if (with_partitioning) {
      const std::string dir = root_ + "/dromstudio/Chipspl/";
      fs::create_directories(dir);
      // One fake library is copied under all three names.
      for (const char* name : {"cstest.so", "cslist.so", "cspld.so"})
        fs::copy_file(DROM_FAKE_PARTITIONER, dir + name);
    }
    // Only the directory part exists on disk; no program file is created. Without the Chipspl
    // directory, chipspl_dir ends up empty, which the first test checks.
    state_.layout = compute_install_layout(root_ + "/dromstudio/dromstudio");
    check_install_layout(state_.layout);
    window_ = std::make_unique<MainWindow>(state_, dialogs_);
    window_->load({"DejaVu Sans Mono", "DejaVu Sans"});
    window_->show();
    editor_ = window_->open_document();
    ASSERT_NE(editor_, nullptr);
  }
  void TearDown() override {
    // window_ is still empty if open() threw before creating it. The window is destroyed before
    // its directory is removed.
    if (window_) {
      editor_->set_dirty(false);
      window_->close();
      window_.reset();
    }
    fs::remove_all(root_);
  }

  std::string root_;
  IdeState state_;
  platform::qt::AnsweringDialogs dialogs_;
  // Declared after state_ and dialogs_, which are handed to it, so it is destroyed before them.
  std::unique_ptr<MainWindow> window_;
  EditorWindow* editor_ = nullptr;
};

TEST_F(EditorChipsplit, DisabledWithoutThePartitioningDirectory) {
  open(false);
  EXPECT_EQ(state_.layout.chipspl_dir, "");
  QAction* run = editor_->action("mnuRunCsp");
  ASSERT_NE(run, nullptr);
  EXPECT_FALSE(run->isEnabled());
  // The parent of the Setup action is the submenu, so this checks the submenu as a whole.
  EXPECT_FALSE(qobject_cast<QMenu*>(editor_->action("mnuSetupCsP")->parent())->isEnabled());
}

TEST_F(EditorChipsplit, SetupRunAndDatabase) {
  open(true);
  const std::string dir = state_.layout.chipspl_dir;
  ASSERT_EQ(dir, root_ + "/dromstudio/Chipspl/");
  EXPECT_TRUE(editor_->action("mnuRunCsp")->isEnabled());
  EXPECT_TRUE(qobject_cast<QMenu*>(editor_->action("mnuSetupCsP")->parent())->isEnabled());

  with_modal<PartitionParamsDialog>(editor_->action("mnuSetupCsP"), [](PartitionParamsDialog& dialog) {
    // Ticks the first device only, so TEMP.DEV must hold just the name at index 0, ended by
    // "\r\n".
    dialog.device(0)->setChecked(true);
    platform::qt::testing::save_screenshot(dialog, "EditorChipsplit.Setup");
    dialog.ok();
  });
  EXPECT_EQ(state_.options.options.partition, "a1sm005l025u100t00:00:55roc2p3N1");
  EXPECT_EQ(read_bytes(dir + "TEMP.DEV"), partition_device_names(DROM_SHARED_DIR "/drom.dl").at(0) + "\r\n");

  // The base has no extension; it must turn up unchanged as the third field of the logged cstest
  // call.
  state_.design_base = root_ + "/work/split";
  std::ofstream(state_.design_base + ".doc") << "doc\n";
  with_modal<ChipsplitWindow>(editor_->action("mnuRunCsp"), [](ChipsplitWindow& window) {
    window.find_solutions();
    window.reject();
  });
  const std::string calls = read_bytes(dir + "calls.log");
  // Takes the first logged call. Its fields, split by "|", are the library, the stored option
  // string, the design base and the device file. With an empty log the result is empty and the
  // comparison fails.
  EXPECT_EQ(calls.substr(0, calls.find('\n')),
            "cstest|a1sm005l025u100t00:00:55roc2p3N1|" + state_.design_base + "|" + dir + "TEMP.DEV");
  // Only the presence of a cspld call with these options is checked, not its position in the log.
  EXPECT_NE(calls.find("cspld|-rjof|"), std::string::npos) << calls;

  // The temporary stream closes at the end of the statement, so the database is complete before
  // the dialog opens. Its one entry gives the one row expected below.
  std::ofstream(dir + "cslib.db", std::ios::binary)
      << testing::partition_library_bytes({{"g16v8", 1, 4, 12}});
  with_modal<PartitionLibraryDialog>(editor_->action("mnuCspDatabase"), [](PartitionLibraryDialog& dialog) {
    EXPECT_EQ(dialog.list().count(), 1);
    dialog.accept();
  });
}

}  // namespace editor_partition_test
}  // namespace drom::ide
