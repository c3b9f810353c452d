// The output phase called through its entry, in this process, as the kernel calls it:
// two whole chains in a row give the same JEDEC file, and a missing or damaged DC file
// fails the run with its message and leaves no hand-over file behind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "compiler/phases/output/tests/jedec_test_support.hpp"
#include "tests/support/phase_call.hpp"
#include "tests/support/scratch_dir_test.hpp"

namespace drom::output {
namespace output_run_test {

namespace fs = std::filesystem;
using test_support::PhaseRun;

const std::string kRunNumber = "000042";

class OutputRunTest : public test_support::ScratchDirTest {
 protected:
  PhaseRun phase(const char* library, const char* entry, const char* program, const std::string& source,
                 const std::string& letters) {
    return test_support::call_phase(library, entry,
                                    test_support::phase_args(program, kRunNumber, "syn16a", source, letters));
  }
  // The whole chain; the result of the output phase.
  PhaseRun chain(const std::string& source, const std::string& letters) {
    for (const auto& [library, entry, program] :
         {std::tuple{"libdromx.so", "DromxProc", "dromx"}, std::tuple{"libdroma.so", "DromaProc", "droma"},
          std::tuple{"libdromb.so", "DrombProc", "dromb"}, std::tuple{"libdromm.so", "DrommProc", "dromm"}}) {
      const PhaseRun run = phase(library, entry, program, source, letters);
      EXPECT_EQ(run.result, 0) << program << ": " << run.out;
    }
    return phase("libdromc.so", "DromcProc", "dromc", source, letters);
  }
  // No work file of the run is left; after a run without errors the fitter command file
  // stays for the kernel to read.
  void expect_no_hand_over_files(bool fitter_command_stays = false) {
    for (const auto& entry : fs::directory_iterator(dir_)) {
      const std::string name = entry.path().filename().string();
      if (fitter_command_stays && name == "DR" + kRunNumber) continue;
      EXPECT_FALSE(name.size() == 8 && name.ends_with(kRunNumber)) << name;
      EXPECT_FALSE(name.ends_with(".part")) << name;
    }
  }
  // The file without its Created line, which holds the time of the run, and without the
  // transmission checksum after the end-of-text mark, which counts that line: two runs a
  // second apart differ only there.
  static std::string without_creation_time(std::string jed) {
    const std::size_t at = jed.find("Created");
    if (at != std::string::npos) jed.erase(at, jed.find('\n', at) - at);
    const std::size_t end_of_text = jed.rfind('\x03');
    if (end_of_text != std::string::npos) jed.erase(end_of_text + 1);
    return jed;
  }
};

TEST_F(OutputRunTest, TwoRunsInOneProcessWriteTheSameFile) {
  fs::copy_file(fs::path(DROM_SOURCE_DIR) / "tests/fixtures/output/outputs.pld", dir_ / "outputs.pld");
  std::string first;
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    const PhaseRun run = chain("outputs.pld", "j");
    EXPECT_EQ(run.result, 0) << run.out;
    EXPECT_NE(run.out.find("WARNING: Fuse 207 is blown to 1"), std::string::npos) << run.out;
    const std::string jed = without_creation_time(read_bytes(dir_ / "outputs.jed"));
    if (pass == 0) first = jed;
    EXPECT_EQ(jed, first);
    expect_no_hand_over_files(true);
  }
}

TEST_F(OutputRunTest, MissingOrDamagedDcFileFailsTheRun) {
  struct Case {
    const char* what;
    bool present;
    std::string bytes;
    const char* message;
  } cases[] = {
      {"no DC file", false, "", "[0001dc] could not open:  DC000042"},
      {"a whole header with the DB magic", true, std::string("\x52\xd4") + std::string(129, '\0'),
       "[0002dc] invalid file:  intermediate file"},
      {"cut inside the header", true, "\xbe\x2f\x01",
       "[0012dc] disk read error, unexpected end of file:  DC000042"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.present) std::ofstream("DC" + kRunNumber, std::ios::binary) << c.bytes;
    // The run's property and fuse files go with it; a user's file of the old property
    // file's name is not the run's and stays.
    std::ofstream("DP" + kRunNumber) << "PROPERTY\n";
    std::ofstream("DF" + kRunNumber) << "fuses";
    std::ofstream("design.oed") << "a user's file\n";
    const PhaseRun run = phase("libdromc.so", "DromcProc", "dromc", "design.pld", "j");
    EXPECT_EQ(run.result, 1);
    EXPECT_NE(run.out.find(c.message), std::string::npos) << run.out;
    expect_no_hand_over_files();
    EXPECT_EQ(test_support::read_text(dir_ / "design.oed"), "a user's file\n");
  }
}

}  // namespace output_run_test
}  // namespace drom::output
