// The test driver kit_run as a program: its exit status for each way a command can fail,
// that a failure ends only its own command, the silent parameter's log, and that the run's
// temporary files are its own and gone at its end.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fitters/kit/core/files.hpp"
#include "fitters/kit/core/run_start.hpp"
#include "fitters/kit/driver/kit_script.hpp"
#include "tests/support/program_runner.hpp"
#include "tests/support/scratch_dir_test.hpp"

namespace kit_run_test {

namespace fs = std::filesystem;
using drom::test_support::ProgramRun;
using drom::test_support::read_text;
using drom::test_support::ScopedEnv;
using drom::test_support::ScratchDir;

constexpr const char* kDesign =
    "INORDER = a b c;\n"
    "OUTORDER = y;\n"
    "y = a * b + c;\n";

// kit_run in `dir` (also its FITTERDIR) with `words`.
ProgramRun KitRun(const ScratchDir& dir, const std::vector<std::string>& words) {
  const ScopedEnv fitterdir("FITTERDIR", dir.path().c_str());
  ScratchDir capture;
  return drom::test_support::run_captured_in(dir.path(), DROM_KIT_RUN, words, capture.path());
}

void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// The names in the directory other than `kept`.
std::vector<std::string> OtherFiles(const ScratchDir& dir, const std::vector<std::string>& kept) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir.path())) {
    const std::string name = entry.path().filename().string();
    if (std::find(kept.begin(), kept.end(), name) == kept.end()) names.push_back(name);
  }
  return names;
}

struct StatusCase {
  const char* script;
  int status;
  const char* output;  // a text the console shows
};

class KitRunStatus : public ::testing::TestWithParam<StatusCase> {};

// Each way a command fails, its exit status and message; a failure is never status 0.
TEST_P(KitRunStatus, ExitStatusOfTheFirstFailure) {
  const StatusCase& c = GetParam();
  ScratchDir dir;
  WriteFile(dir / "design.eqn", kDesign);
  WriteFile(dir / "broken.eqn", "INORDER = a;\ny = a;\n");
  WriteFile(dir / "other.eqn", "INORDER = c b a;\nOUTORDER = y;\ny = a * (b + c);\n");
  // An exclusive OR as read, and the same function as a sum of products: the read command
  // expands the XOR, so the check proves the two equal.
  WriteFile(dir / "xor.eqn", "INORDER = a b c;\nOUTORDER = y;\ny = a ^ b + c;\n");
  WriteFile(dir / "xor_sop.eqn", "INORDER = c b a;\nOUTORDER = y;\ny = a * !b + !a * b + c;\n");
  const ProgramRun run = KitRun(dir, {"-c", c.script});
  EXPECT_EQ(run.status, c.status) << run.out << run.err;
  EXPECT_NE(run.out.find(c.output), std::string::npos) << run.out;
  EXPECT_EQ(OtherFiles(dir, {"design.eqn", "broken.eqn", "other.eqn", "xor.eqn", "xor_sop.eqn", "out.eqn"}),
            std::vector<std::string>());
}

INSTANTIATE_TEST_SUITE_P(
    Kit, KitRunStatus,
    ::testing::Values(
        StatusCase{"read design.eqn; write_eqn out.eqn", 0, ""}, StatusCase{"abort 5", 5, ""},
        StatusCase{"abort 0", 6, ""}, StatusCase{"abort 301", 301 % 256, ""}, StatusCase{"abort 256", 1, ""},
        StatusCase{"memfull", 3, "\nMemory Full\n"},
        StatusCase{"open missing.txt", 5, "\nCan not Open File : missing.txt !\n"},
        StatusCase{"read missing.eqn", 201 % 256, "Error - File not found : missing.eqn\n"},
        StatusCase{"read_lib " DROM_QUARN_STD "; read_lib " DROM_APRIM_LIB " -d aprim", 0, ""},
        StatusCase{"read_lib missing.lib", 1, "Error - File not found : missing.lib\n"},
        StatusCase{"read_lib design.eqn -ofmt xyz", 1, "allowed values for -ofmt are PAL/MACH/stdcell"},
        StatusCase{"read broken.eqn", 301 % 256, "OUTORDER expected"},
        StatusCase{"read design.eqn -ifmt tt", 101,
                   "Error - Not a PLA file : design.eqn is an equation (EQN) file: give its format with "
                   "-ifmt eqn\n"},
        StatusCase{"bogus 1", 1, "Error - Undefined command  ('Help' for help): bogus\n"},
        StatusCase{"temp 0", 1, "Error - Illegal command usage : temp"},
        StatusCase{"abort five", 1, "Error - Illegal command usage : abort"},
        StatusCase{"write_eqn out.eqn", 1, "Error - Entity type mismatch"},
        StatusCase{"abort 9; abort 7", 9, ""},
        StatusCase{"read design.eqn; collapse_cheap x", 1, "Error - Illegal command usage : collapse_cheap"},
        StatusCase{"read design.eqn; collapse_device 5 x", 1, "Illegal command usage : collapse_device"},
        StatusCase{"simplify", 1, "Error - Entity type mismatch"},
        StatusCase{"read design.eqn; write_eqn no/out.eqn", 5, "\nCan not Open File : no/out.eqn !\n"},
        StatusCase{"read design.eqn -d ref; read design.eqn; simplify; equiv ref", 0,
                   "Verifying equivalence ...\nEquivalent systems.\n"},
        StatusCase{"read design.eqn -d ref; read other.eqn; equiv ref", 1,
                   "Non equivalent systems !!!\nThe following functions are not equivalent :\ny \n"},
        StatusCase{"read xor.eqn -d ref; read xor_sop.eqn; equiv ref", 0,
                   "Verifying equivalence ...\nEquivalent systems.\n"},
        StatusCase{"read design.eqn; equiv", 1, "Error - Illegal command usage : equiv <entity>"},
        StatusCase{"read design.eqn -d ref; read design.eqn; techmap -tech " DROM_QUARN_STD "; equiv ref", 0,
                   "Reading library ...\n"}));

// A netlist read on its own has no pin file of an earlier fit, and none is missed aloud; the
// check of the netlist against its equations ends with its verdict.
TEST(KitRunScript, ANetlistReadsWithoutPinFileMessages) {
  ScratchDir dir;
  fs::copy_file(fs::path(DROM_SOURCE_DIR) / "fitters/kit/tests/fixtures/edif/and2.edn", dir / "and2.edn");
  WriteFile(dir / "and2.eqn", "INORDER = a b;\nOUTORDER = y;\ny = b * a;\n");
  const ProgramRun run = KitRun(
      dir, {"-c", "read and2.eqn -d ref; read and2.edn -ifmt edif -lib " DROM_APRIM_LIB "; equiv ref"});
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.out.find("Can not open"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Verifying equivalence ...\nEquivalent systems.\n"), std::string::npos) << run.out;
}

TEST(KitRunExit, ErrorNumberToExitStatus) {
  const std::vector<std::pair<int, int>> cases = {{3, 3},   {6, 6},   {99, 99},  {0, 1},
                                                  {256, 1}, {512, 1}, {301, 45}, {-1, 255}};
  for (const auto& [number, status] : cases) {
    SCOPED_TRACE(number);
    EXPECT_EQ(drom::fitkit::KitExitStatus(number), status);
  }
}

// After an abort, a memory-full end or a file that did not open, the next command runs as
// usual: the design is written; the exit status still reports the failure.
TEST(KitRunRecovery, TheNextCommandWorks) {
  const std::vector<std::pair<std::string, int>> failures = {
      {"abort 9", 9}, {"memfull", 3}, {"open missing.txt", 5}};
  for (const auto& [failure, status] : failures) {
    SCOPED_TRACE(failure);
    ScratchDir dir;
    WriteFile(dir / "design.eqn", kDesign);
    const ProgramRun run = KitRun(dir, {"-c", "read design.eqn; " + failure + "; write_eqn out.eqn"});
    EXPECT_EQ(run.status, status) << run.out;
    EXPECT_EQ(read_text(dir / "out.eqn"), kDesign);
  }
}

// A script file: one command a line; blank lines are skipped.
TEST(KitRunScript, CommandsFromAFile) {
  ScratchDir dir;
  WriteFile(dir / "design.eqn", kDesign);
  WriteFile(dir / "script.txt", "read design.eqn\n\n  write_eqn out.eqn  \n");
  const ProgramRun run = KitRun(dir, {"script.txt"});
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(read_text(dir / "out.eqn"), kDesign);
}

TEST(KitRunScript, BadCommandLines) {
  ScratchDir dir;
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"missing.txt"}, "Error - File not found : missing.txt\n"},
      {{}, "Error - Illegal command usage : kit_run SCRIPT"},
      {{"-c"}, "Error - Illegal command usage : kit_run SCRIPT"},
      {{"-x", "abort 1"}, "Error - Illegal command usage : kit_run SCRIPT"}};
  for (const auto& [words, message] : cases) {
    SCOPED_TRACE(words.empty() ? "" : words.front());
    const ProgramRun run = KitRun(dir, words);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find(message), std::string::npos) << run.out;
  }
}

// With -silent the command's messages go to a temporary log, which the run's end removes;
// the next command prints on standard output again.
TEST(KitRunScript, SilentSendsTheConsoleToATemporaryLog) {
  ScratchDir dir;
  const ProgramRun run = KitRun(dir, {"-c", "open missing.txt -silent; bogus"});
  EXPECT_EQ(run.status, 5);
  EXPECT_EQ(run.out.find("Can not Open File"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Undefined command"), std::string::npos) << run.out;
  EXPECT_EQ(OtherFiles(dir, {}), std::vector<std::string>());
}

// The temporary files keep this run's process id until check reads them, and are gone
// after the run; so are the files that commands left open.
TEST(KitRunScript, TemporaryFilesAreTheRunsOwnAndRemoved) {
  ScratchDir dir;
  WriteFile(dir / "design.eqn", kDesign);
  const ProgramRun run = KitRun(dir, {"-c", "temp 5; check; open design.eqn; temp 2; check"});
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(OtherFiles(dir, {"design.eqn"}), std::vector<std::string>());
}

// check fails when a temporary file no longer holds the run's process id.
TEST(KitRunScript, CheckSeesAnAlteredTemporaryFile) {
  ScratchDir dir;
  std::ostringstream console;
  drom::fitkit::KitRun run(console);
  drom::fitkit::KitRunStart(run);
  run.temp_directory = dir.path().string() + "/";
  drom::fitkit::KitScript script(run);
  EXPECT_EQ(drom::fitkit::KitScriptCommand(script, "temp 2"), 1);
  EXPECT_EQ(drom::fitkit::KitScriptCommand(script, "check"), 1);
  ASSERT_EQ(script.temp_files.size(), 2u);
  WriteFile(script.temp_files.back(), "1\n");
  EXPECT_EQ(drom::fitkit::KitScriptCommand(script, "check"), 0);
  EXPECT_NE(console.str().find("Error -  temporary file " + script.temp_files.back() +
                               " does not hold this run's process id\n"),
            std::string::npos)
      << console.str();
  EXPECT_EQ(script.status, 1);
  drom::fitkit::FileCleanTemp(run);
  EXPECT_EQ(OtherFiles(dir, {}), std::vector<std::string>());
}

}  // namespace kit_run_test
