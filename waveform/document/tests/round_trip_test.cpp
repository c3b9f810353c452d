// Round trips through the compiler and the simulator: a design compiled with `drom -as`
// (which simulates its test program too), its signal file and test program read into a
// document, the document written back over the test program, and `tvax -l` run on it:
// it must give the same messages and the same "#V" result lines as on the original, and
// the waveform file must read back into the document column by column.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/program_runner.hpp"
#include "tests/support/scratch_dir_test.hpp"
#include "waveform/document/si_reader.hpp"
#include "waveform/document/si_writer.hpp"
#include "waveform/document/sim_reader.hpp"
#include "waveform/document/text_file.hpp"
#include "waveform/document/text_utils.hpp"
#include "waveform/document/wo_reader.hpp"

namespace drom::wavedoc {
namespace {

namespace fs = std::filesystem;

const std::string kShared = DROM_SHARED_DIR;
const std::string kLibrary = kShared + "/drom.dl";
const fs::path kSource = DROM_SOURCE_DIR;

enum class Expect { RoundTrip, DuplicateName, ReadOnly };

struct Design {
  const char* pld;
  const char* si;
  const char* device;
  Expect expect = Expect::RoundTrip;
};

std::ostream& operator<<(std::ostream& out, const Design& d) { return out << d.si; }

std::vector<std::string> lines_starting(const std::string& text, std::string_view prefix) {
  std::vector<std::string> out;
  for (std::string_view line : SplitLines(text))
    if (line.starts_with(prefix)) out.emplace_back(line);
  return out;
}

class RoundTripTest : public ::testing::TestWithParam<Design> {
 protected:
  test_support::ProgramRun run(const std::string& program, const std::vector<std::string>& words) {
    return test_support::run_captured_in(dir_.path(), kShared + "/" + program, words, dir_.path());
  }
  test_support::ScratchDir dir_;
};

TEST_P(RoundTripTest, WrittenBackItSimulatesTheSame) {
  const Design& d = GetParam();
  const std::string name = fs::path(d.si).stem().string();
  fs::copy_file(kSource / d.pld, dir_ / (name + ".pld"));
  fs::copy_file(kSource / d.si, dir_ / (name + ".si"));
  const test_support::ProgramRun compiled = run("drom", {"-asu", kLibrary, d.device, name + ".pld"});
  const std::string original_wo = *ReadTextFile((dir_ / (name + ".wo")).string());
  const std::vector<std::string> original_lines = lines_starting(original_wo, "#V");
  ASSERT_FALSE(original_lines.empty()) << compiled.out << compiled.err;
  const test_support::ProgramRun original = run("tvax", {"-lu", kLibrary, name});

  Document doc;
  cSignals sim;
  const std::string si_path = (dir_ / (name + ".si")).string();
  const std::optional<std::string> sim_path = FindFileAnyCase(DerivedName(StripExtension(si_path), ".SIM"));
  ASSERT_TRUE(sim_path);
  ASSERT_TRUE(ReadSIMFile(doc, sim, *sim_path));
  const SiReadResult read = ReadSIFile(doc, sim, si_path);
  MatchSimSignals(doc, sim);
  if (d.expect == Expect::DuplicateName) {
    // The same name twice (with either polarity) is one signal of a document.
    EXPECT_EQ(read.report.format_error, FormatError::DuplicateSignal);
    return;
  }
  ASSERT_EQ(read.outcome, ReadOutcome::Read);
  const WriteResult written = CreateSIFile(doc, sim, "");
  if (d.expect == Expect::ReadOnly) {
    EXPECT_TRUE(doc.bReadOnly);
    EXPECT_FALSE(written.written);
    return;
  }
  ASSERT_TRUE(written.written) << written.message;
  ASSERT_EQ(written.path, si_path);

  const test_support::ProgramRun again = run("tvax", {"-lu", kLibrary, name});
  EXPECT_EQ(again.status, original.status) << again.out;
  EXPECT_EQ(lines_starting(again.out, "["), lines_starting(original.out, "[")) << again.out;
  const std::string wo = *ReadTextFile((dir_ / (name + ".wo")).string());
  const std::vector<std::string> result_lines = lines_starting(wo, "#V");
  EXPECT_EQ(result_lines, original_lines) << *ReadTextFile(si_path);

  const WoReadResult results = ReadWOFile(doc, *FindFileAnyCase(DerivedName(doc.sProjFile, ".WO")));
  ASSERT_TRUE(results.read) << (results.report.messages.empty() ? "" : results.report.messages[0].text);
  EXPECT_EQ(results.vectors, doc.nVectors);
  for (int v = 0; v < doc.nVectors; ++v) {
    std::string letters;
    for (const cSignal& signal : doc.collSignals) {
      if (!signal.Bus) letters += signal.Vector[static_cast<std::size_t>(v)].Actual.ch();
      for (const cSignal& member : signal.BusMembers) letters += member.Vector[static_cast<std::size_t>(v)].Actual.ch();
    }
    EXPECT_EQ("#V " + result_lines[static_cast<std::size_t>(v)].substr(3, 4) + " " + letters,
              result_lines[static_cast<std::size_t>(v)]);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Designs, RoundTripTest,
    ::testing::Values(
        Design{"tests/fixtures/waveform/pins.pld", "tests/fixtures/waveform/pins.si", "p22v10"},
        Design{"tests/fixtures/waveform/nodes.pld", "tests/fixtures/waveform/nodes.si", "p22v10"},
        Design{"examples/counter.pld", "examples/counter.si", "p22v10"},
        Design{"examples/decoder.pld", "tests/fixtures/simulation/decoder.si", "p16l8"},
        Design{"simulator/engine/tests/fixtures/counter.pld", "simulator/engine/tests/fixtures/counter.si", "syn16a"},
        Design{"simulator/engine/tests/fixtures/gates.pld", "simulator/engine/tests/fixtures/gates.si", "syn16a"},
        Design{"simulator/engine/tests/fixtures/gates.pld", "simulator/engine/tests/fixtures/gates_mismatch.si",
               "syn16a"},
        Design{"simulator/engine/tests/fixtures/tristate.pld", "simulator/engine/tests/fixtures/tristate.si",
               "p22v10"},
        Design{"simulator/core/tests/fixtures/count16.pld", "simulator/core/tests/fixtures/si_count16.si",
               "syn16a"},
        Design{"simulator/engine/tests/fixtures/logic8.pld", "simulator/engine/tests/fixtures/logic8.si", "g16v8",
               Expect::DuplicateName},
        Design{"simulator/engine/tests/fixtures/counter.pld", "simulator/engine/tests/fixtures/statements.si",
               "syn16a", Expect::ReadOnly}));

}  // namespace
}  // namespace drom::wavedoc
