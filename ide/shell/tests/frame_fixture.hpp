#pragma once
// A main window over a scratch installation, loaded and shown, for the tests of the
// toolbar, the suite's tools, the preferences and the project tree. The files of a test
// live in work_; the window's picture is saved when the test ends.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMdiArea>
#include <QTextEdit>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "ide/editor/editor_window.hpp"
#include "ide/shell/main_window.hpp"
#include "platform/qt/answering_dialogs.hpp"
#include "platform/qt/registry_key.hpp"
#include "platform/qt/tests/scratch.hpp"

namespace drom::ide::testing {

namespace fs = std::filesystem;

inline void write_bytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string scratch = platform::qt::testing::scratch_root();
    fs::remove_all(platform::qt::config_home() + "/Merovant");
    root_ = scratch + "/frame";
    work_ = scratch + "/work";
    fs::remove_all(root_);
    fs::remove_all(work_);
    fs::create_directories(root_ + "/dromstudio");
    fs::create_directories(root_ + "/Shared");
    fs::create_directories(work_);
    fs::copy(DROM_SOURCE_DIR "/data/help", root_ + "/dromstudio/help");
    fs::copy(DROM_SOURCE_DIR "/data/pictures", root_ + "/dromstudio/pictures");
    prepare_root();
    state_.layout = compute_install_layout(root_ + "/dromstudio/dromstudio");
    check_install_layout(state_.layout);
    state_.settings.standard_utilities = standard_utilities(state_.layout);
    window_ = std::make_unique<MainWindow>(state_, dialogs_);
    window_->load({"DejaVu Sans Mono", "DejaVu Sans"});
    window_->show();
  }
  void TearDown() override {
    if (screenshot_) platform::qt::testing::save_screenshot(*window_);
    for (EditorWindow* editor : window_->documents()) editor->set_dirty(false);
    window_->close();
    window_.reset();
    fs::remove_all(root_);
    fs::remove_all(work_);
  }
  // Runs before the window is made: tests add directories of the installation here.
  virtual void prepare_root() {}

  std::string file(const std::string& name) const { return work_ + "/" + name; }
  EditorWindow* open(const std::string& name) {
    return window_->open_document(QString::fromStdString(file(name)));
  }

  std::string root_, work_;
  IdeState state_;
  platform::qt::AnsweringDialogs dialogs_;
  std::unique_ptr<MainWindow> window_;
  bool screenshot_ = true;
};

}  // namespace drom::ide::testing
