/*
 * Checks which files delete_design_outputs takes away when it gets a directory plus a base name,
 * and what it returns. The fixture makes a scratch directory for each test; a test calls the
 * function once and then looks at the answer, at the directory, or at both. The files made here
 * all hold the same single byte, so the outcome turns on names, including the process number
 * inside the name of a temporary.
 */
#include "ide/build/design_outputs.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace drom::ide {
namespace design_outputs_test {

namespace fs = std::filesystem;

class DesignOutputs : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("drom_outputs_" + std::to_string(::getpid()));
    // Tests run in one process share this path, since only the process number tells it apart, so
    // leftovers are cleared first. A missing path is no error here.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  void touch(const std::string& name) { std::ofstream(dir_ / name) << "x"; }
  bool exists(const std::string& name) const { return fs::exists(dir_ / name); }
  fs::path dir_;
};

// Every file the compiler, the simulator and the fitters write for the design goes: the
// compiler's, the QZV71xx fitters' (".pin", ".io", the simulation views) and zorn7100's
// (".tt4", ".vt", ...), and the temporary of one that a stopped run left. The designer's
// files stay: sources, backups, the test vectors and bus file the fitters read, and the
// temporary of a run that still goes on.
TEST_F(DesignOutputs, OnlyWhatTheToolsWriteGoes) {
  // A process that has ended, whose temporaries are left over.
  const pid_t ended = ::fork();
  // _exit ends the child at once, without flushing output buffers copied from the parent or
  // running its exit handlers.
  if (ended == 0) ::_exit(0);
  // A failed fork gives -1, which waitpid would take to mean any child.
  ASSERT_GT(ended, 0);
  ::waitpid(ended, nullptr, 0);
  // The child has been waited for by now; before that, its number would still count as an existing
  // process. Number 4711 would give "ctr.fit.4711-0.part".
  const std::string of_ended = "." + std::to_string(ended) + "-0.part";
  const std::string of_this = "." + std::to_string(::getpid()) + "-3.part";

  const std::vector<std::string> outputs = {"ctr.jed",
                                            "ctr.lst",
                                            "ctr.doc",
                                            "ctr.abs",
                                            "ctr.sim",
                                            "ctr.mx",
                                            "ctr.so",
                                            "ctr.wo",
                                            "ctr.JED",
                                            "ctr.pla",
                                            "ctr.tt2",
                                            "ctr.plc",
                                            "ctr.tt3",
                                            "ctr.fit",
                                            "ctr.pin",
                                            "ctr.io",
                                            "ctr.vo",
                                            "ctr.vho",
                                            "ctr.sdo",
                                            "ctr.edn",
                                            "ctr.tt4",
                                            "ctr.rpt",
                                            "ctr.err",
                                            "ctr.vt",
                                            "ctr.fit" + of_ended,
                                            "ctr.jed" + of_ended};
  // Near misses: "ctrl.jed" only starts alike, "ctr.jed.old" ends in another extension, "ctr.pld"
  // with the ended process's suffix is the temporary of a source, and the "x" in the last name is
  // no process number.
  const std::vector<std::string> kept = {"ctr.pld",
                                         "ctr.PLD",
                                         "ctr.si",
                                         "ctr.m",
                                         "ctr.vhd",
                                         "ctr.stx",
                                         "ctr.sch",
                                         "ctr.bak",
                                         "ctr.txt",
                                         "ctr.tmv",
                                         "ctr.tfi",
                                         "ctr.jed.old",
                                         "other.jed",
                                         "ctrl.jed",
                                         "ctr",
                                         "ctr.fit" + of_this,
                                         "ctr.pld" + of_ended,
                                         "ctr.fit.x-0.part"};
  for (const std::string& name : outputs) touch(name);
  for (const std::string& name : kept) touch(name);
  fs::create_directory(dir_ / "ctr.lst.d");
  // The answer holds bare names, and both lists are sorted so that its order does not matter.
  // Equality then also rules out duplicates and extra names such as "ctr.lst.d".
  auto deleted = delete_design_outputs((dir_ / "ctr").string());
  std::sort(deleted.begin(), deleted.end());
  std::vector<std::string> expected = outputs;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(deleted, expected);
  for (const std::string& name : outputs) EXPECT_FALSE(exists(name)) << name;
  for (const std::string& name : kept) EXPECT_TRUE(exists(name)) << name;
}

// Cutting "a.b" at its last dot would leave "a" and take the wrong file.
TEST_F(DesignOutputs, BaseNameWithADotLosesNothingElse) {
  touch("a.b.jed");
  touch("a.jed");
  delete_design_outputs((dir_ / "a.b").string());
  EXPECT_FALSE(exists("a.b.jed"));
  EXPECT_TRUE(exists("a.jed"));
}

// Nothing creates "none", so an exception from listing it would fail this test.
TEST_F(DesignOutputs, MissingDirectoryIsNoError) {
  EXPECT_TRUE(delete_design_outputs((dir_ / "none" / "ctr").string()).empty());
}

}  // namespace design_outputs_test
}  // namespace drom::ide
