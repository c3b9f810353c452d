#include "ide/build/design_outputs.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace drom::ide {
namespace design_outputs_test {

namespace fs = std::filesystem;

class DesignOutputs : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("drom_outputs_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  void touch(const std::string& name) { std::ofstream(dir_ / name) << "x"; }
  bool exists(const std::string& name) const { return fs::exists(dir_ / name); }
  fs::path dir_;
};

TEST_F(DesignOutputs, OnlyWhatTheToolsWriteGoes) {
  const char* outputs[] = {"ctr.jed", "ctr.lst", "ctr.doc", "ctr.abs", "ctr.sim", "ctr.mx",
                           "ctr.so",  "ctr.wo",  "ctr.JED", "ctr.pla", "ctr.tt2", "ctr.plc"};
  const char* kept[] = {"ctr.pld", "ctr.PLD", "ctr.si", "ctr.m",   "ctr.vhd",   "ctr.stx", "ctr.sch",
                        "ctr.bak", "ctr.txt", "ctr.jed.old", "other.jed", "ctrl.jed", "ctr"};
  for (const char* name : outputs) touch(name);
  for (const char* name : kept) touch(name);
  fs::create_directory(dir_ / "ctr.lst.d");
  auto deleted = delete_design_outputs((dir_ / "ctr").string());
  EXPECT_EQ(deleted.size(), std::size(outputs));
  for (const char* name : outputs) EXPECT_FALSE(exists(name)) << name;
  for (const char* name : kept) EXPECT_TRUE(exists(name)) << name;
}

TEST_F(DesignOutputs, BaseNameWithADotLosesNothingElse) {
  touch("a.b.jed");
  touch("a.jed");
  delete_design_outputs((dir_ / "a.b").string());
  EXPECT_FALSE(exists("a.b.jed"));
  EXPECT_TRUE(exists("a.jed"));
}

TEST_F(DesignOutputs, MissingDirectoryIsNoError) {
  EXPECT_TRUE(delete_design_outputs((dir_ / "none" / "ctr").string()).empty());
}

}  // namespace design_outputs_test
}  // namespace drom::ide
