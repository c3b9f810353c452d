#pragma once
// Test support of the frame's tests: an installation tree in the scratch directory
// (<root>/wavoria/ with the help pages, <root>/Shared/ linked to the build's shared
// directory, <root>/Examples/), a frame over it with answered dialogs and scripted dialog
// runs, and a working directory of the test's own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/qt/answering_dialogs.hpp"
#include "platform/qt/registry_key.hpp"
#include "platform/qt/tests/scratch.hpp"
#include "waveform/frame/frame_window.hpp"
#include "waveform/frame/wave_settings.hpp"

namespace drom::wavoria::testing {

namespace fs = std::filesystem;

inline void write_file(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

inline std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Waits for the event loop to run queued calls.
inline void settle(int ms = 20) {
  QApplication::processEvents();
  QApplication::processEvents();
  if (ms > 0) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) QApplication::processEvents();
  }
}

class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch_ = fs::path(platform::qt::testing::scratch_root()) /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(scratch_);
    root_ = scratch_ / "root";
    work_ = scratch_ / "work";
    fs::create_directories(root_ / "wavoria");
    fs::create_directories(root_ / "Examples");
    fs::create_directories(work_);
    fs::copy(DROM_HELP_SOURCE, root_ / "wavoria" / "help", fs::copy_options::recursive);
    fs::create_directory_symlink(DROM_SHARED_DIR, root_ / "Shared");
    fs::remove_all(platform::qt::config_home() + "/Merovant");
    waveview::SignalColors() = waveview::InitSignalColors();
  }
  void TearDown() override {
    if (frame_) {
      for (auto* w : frame_->Documents()) w->document().bModified = false;
      frame_.reset();
    }
    fs::remove_all(scratch_);
    fs::remove_all(platform::qt::config_home() + "/Merovant");
  }

  WavePaths paths() const { return compute_wave_paths((root_ / "wavoria" / "wavoria").string()); }

  // A frame, loaded with the command line.
  FrameWindow& open_frame(const std::vector<std::string>& command_line = {}) {
    frame_ = std::make_unique<FrameWindow>(paths(), dialogs_);
    frame_->set_dialog_runner([this](QDialog& dialog) {
      if (script_) {
        script_(dialog);
      } else {
        dialog.reject();
      }
    });
    frame_->Load(command_line);
    frame_->show();
    settle(0);
    return *frame_;
  }
  // What the next frame dialogs do (fill fields, press OK or Cancel).
  void script(std::function<void(QDialog&)> s) { script_ = std::move(s); }

  // A test program with its signal file in the work directory.
  fs::path design(const std::string& name, bool with_sim = true) {
    const fs::path si = work_ / (name + ".si");
    write_file(si,
               "NAME " + name +
                   ";\nPARTNO 1;\nREVISION 1;\nDATE x;\nDESIGNER x;\nCOMPANY x;\nASSEMBLY x;\nLOCATION x;\n\n"
                   "ORDER: A, B, Y;\n\nVECTORS:\n0 0 L\n0 1 L\n1 1 H\n");
    if (with_sim) {
      write_file(work_ / (name + ".sim"),
                 "%SIGNAL\nPIN   2 =  A \nPIN   3 =  B \nPIN  19 =  Y \n%END\n%FIELD\n%END\n%EQUATION\nY "
                 "=>\n    A & B\n%END\n");
    }
    return si;
  }

  fs::path scratch_, root_, work_;
  platform::qt::AnsweringDialogs dialogs_;
  std::unique_ptr<FrameWindow> frame_;
  std::function<void(QDialog&)> script_;
};

}  // namespace drom::wavoria::testing

namespace drom::wavoria {
namespace fs = std::filesystem;
}
