#pragma once
// Test support: a fresh scratch directory made the current directory for one test (with a
// "tools" directory beside the work for captured output), and whole runs of the console
// compiler in it with a device library of the installation or a test's own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>

#include "tests/support/program_runner.hpp"

namespace drom::test_support {

// A fresh scratch directory, removed with the object; the current directory stays.
class ScratchDir {
 public:
  ScratchDir() {
    static std::atomic<int> counter{0};
    path_ = std::filesystem::temp_directory_path() /
            ("drom_scratch_" + std::to_string(getpid()) + "_" + std::to_string(counter++));
    // A run that was killed leaves its directory; a later process of the same id starts
    // afresh rather than among its files.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// A fresh scratch directory made the current directory for the object's lifetime.
class ScopedWorkDir {
 public:
  ScopedWorkDir() : old_(std::filesystem::current_path()) { std::filesystem::current_path(dir_.path()); }
  ~ScopedWorkDir() { std::filesystem::current_path(old_); }
  ScopedWorkDir(const ScopedWorkDir&) = delete;
  ScopedWorkDir& operator=(const ScopedWorkDir&) = delete;
  const std::filesystem::path& path() const { return dir_.path(); }

 private:
  std::filesystem::path old_;
  ScratchDir dir_;
};

class ScratchDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    old_ = std::filesystem::current_path();
    dir_ = std::filesystem::temp_directory_path() / ("drom_" + std::string(test->test_suite_name()) + "_" +
                                                     test->name() + "_" + std::to_string(getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "tools");
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
  }

  // `drom -<letters>u <library> <device> <file>` on a copy of `source` in the scratch
  // directory; the library is the installation's drom.dl unless one is given.
  ProgramRun compile(const std::string& letters, const std::string& device,
                     const std::filesystem::path& source, const std::filesystem::path& library = {}) {
    const std::filesystem::path shared = DROM_SHARED_DIR;
    std::filesystem::copy_file(source, dir_ / source.filename(),
                               std::filesystem::copy_options::overwrite_existing);
    const std::filesystem::path lib = library.empty() ? shared / "drom.dl" : library;
    return run_captured((shared / "drom").string(),
                        {"-" + letters + "u", lib.string(), device, source.filename().string()},
                        dir_ / "tools");
  }

  std::filesystem::path old_;
  std::filesystem::path dir_;
};

}  // namespace drom::test_support
