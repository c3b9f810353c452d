// Round trips through the compiler and the simulator: a design compiled with `drom -as`
// (which simulates its test program too), its signal file and test program read into a
// document, the document written back over the test program, and `tvax -l` run on it:
// it must give the same messages and the same "#V" result lines as on the original, and
// the waveform file must read back into the document column by column.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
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
namespace round_trip_test {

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
  // The test program simulates without an error (the others are kept because their
  // messages must come out the same).
  bool clean = true;
};

std::ostream& operator<<(std::ostream& out, const Design& d) { return out << d.si; }

std::vector<std::string> lines_starting(const std::string& text, std::string_view prefix) {
  std::vector<std::string> out;
  for (std::string_view line : SplitLines(text))
    if (line.starts_with(prefix)) out.emplace_back(line);
  return out;
}

// The waveform file of the document's design read into the document: every "#V" line of
// `result_lines` (one per vector, in order) must be found again in the cells' Actual
// letters, column by column (a bus as its members).
void expect_results_in_cells(Document& doc, const std::vector<std::string>& result_lines) {
  const WoReadResult results = ReadWOFile(doc, *FindFileAnyCase(DerivedName(doc.sProjFile, ".WO")));
  ASSERT_TRUE(results.read) << (results.report.messages.empty() ? "" : results.report.messages[0].text);
  ASSERT_EQ(results.vectors, doc.nVectors);
  ASSERT_EQ(result_lines.size(), static_cast<std::size_t>(doc.nVectors));
  std::string letters;
  for (std::size_t v = 0; v < result_lines.size(); ++v) {
    char head[32];
    std::snprintf(head, sizeof head, "#V %04zu ", v + 1);  // five digits from vector 10000 on
    letters = head;
    for (const cSignal& signal : doc.collSignals) {
      if (!signal.Bus) letters += signal.Vector[v].Actual.ch();
      for (const cSignal& member : signal.BusMembers) letters += member.Vector[v].Actual.ch();
    }
    if (letters != result_lines[v]) {
      ADD_FAILURE() << "vector " << v + 1 << ": " << letters << " against " << result_lines[v];
      return;
    }
  }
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
  if (d.clean) {
    EXPECT_EQ(original.status, 0) << original.out;
  }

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
  // What was written reads back and writes the same bytes again.
  const std::string first = *ReadTextFile(si_path);
  Document reread;
  ASSERT_EQ(ReadSIText(reread, sim, si_path, first).outcome, ReadOutcome::Read);
  EXPECT_EQ(WriteSIText(reread, sim), first);

  const test_support::ProgramRun again = run("tvax", {"-lu", kLibrary, name});
  EXPECT_EQ(again.status, original.status) << again.out;
  EXPECT_EQ(lines_starting(again.out, "["), lines_starting(original.out, "[")) << again.out;
  const std::string wo = *ReadTextFile((dir_ / (name + ".wo")).string());
  const std::vector<std::string> result_lines = lines_starting(wo, "#V");
  EXPECT_EQ(result_lines, original_lines) << *ReadTextFile(si_path);

  expect_results_in_cells(doc, result_lines);
}

// A test program whose "$REPEAT" makes 12,000 vectors, simulated by tvax: its waveform file
// numbers the vectors with four digits up to 9999 and five from 10000 on, and every line
// must land on its own cells. The vectors after the repeat differ from it, so a line read
// at the wrong position shows.
TEST(RoundTripLongTest, TwelveThousandVectorsOfTheSimulatorLandOnTheirCells) {
  test_support::ScratchDir dir;
  fs::copy_file(kSource / "tests/fixtures/waveform/pins.pld", dir / "pins.pld");
  const auto run = [&dir](const std::string& program, const std::vector<std::string>& words) {
    return test_support::run_captured_in(dir.path(), kShared + "/" + program, words, dir.path());
  };
  const test_support::ProgramRun compiled = run("drom", {"-au", kLibrary, "p22v10", "pins.pld"});
  ASSERT_EQ(compiled.status, 0) << compiled.out << compiled.err;
  {
    std::ofstream si(dir / "pins.si", std::ios::binary);
    si << "NAME pins;\n\nORDER: en, inv, data, outs, !any, par;\n\nVECTORS:\n"
          "0 0 'F' \"0\" L L\n$REPEAT 12000;\n1 0 '5' \"5\" L L\n1 1 '3' \"C\" L L\n0 1 '0' \"0\" H L\n";
  }
  const test_support::ProgramRun simulated = run("tvax", {"-lu", kLibrary, "pins"});
  ASSERT_EQ(simulated.status, 0) << simulated.out << simulated.err;

  Document doc;
  cSignals sim;
  ASSERT_TRUE(ReadSIMFile(doc, sim, *FindFileAnyCase((dir / "pins.SIM").string())));
  ASSERT_EQ(ReadSIFile(doc, sim, (dir / "pins.si").string()).outcome, ReadOutcome::Read);
  ASSERT_EQ(doc.nVectors, 12003);
  const std::vector<std::string> result_lines =
      lines_starting(*ReadTextFile((dir / "pins.wo").string()), "#V");
  ASSERT_EQ(result_lines.size(), 12003u);
  EXPECT_TRUE(result_lines[10000].starts_with("#V 10001 ")) << result_lines[10000];
  expect_results_in_cells(doc, result_lines);
  // The last two vectors differ from the repeated one and from each other.
  const cSignal& any = doc.collSignals.Item("any");
  EXPECT_NE(any.Vector[12001].Actual, any.Vector[12002].Actual);
}

INSTANTIATE_TEST_SUITE_P(
    Designs, RoundTripTest,
    ::testing::Values(
        Design{"tests/fixtures/waveform/pins.pld", "tests/fixtures/waveform/pins.si", "p22v10"},
        Design{"tests/fixtures/waveform/nodes.pld", "tests/fixtures/waveform/nodes.si", "p22v10"},
        Design{"examples/counter.pld", "examples/counter.si", "p22v10"},
        Design{"examples/decoder.pld", "tests/fixtures/simulation/decoder.si", "p16l8"},
        Design{"simulator/engine/tests/fixtures/counter.pld", "simulator/engine/tests/fixtures/counter.si",
               "syn16a"},
        Design{"simulator/engine/tests/fixtures/gates.pld", "simulator/engine/tests/fixtures/gates.si",
               "syn16a"},
        Design{"simulator/engine/tests/fixtures/gates.pld",
               "simulator/engine/tests/fixtures/gates_mismatch.si", "syn16a", Expect::RoundTrip, false},
        Design{"simulator/engine/tests/fixtures/tristate.pld", "simulator/engine/tests/fixtures/tristate.si",
               "p22v10"},
        Design{"simulator/core/tests/fixtures/count16.pld", "simulator/core/tests/fixtures/si_count16.si",
               "syn16a", Expect::RoundTrip, false},
        Design{"simulator/engine/tests/fixtures/logic8.pld", "simulator/engine/tests/fixtures/logic8.si",
               "g16v8", Expect::DuplicateName},
        Design{"simulator/engine/tests/fixtures/counter.pld", "simulator/engine/tests/fixtures/statements.si",
               "syn16a", Expect::ReadOnly}));

}  // namespace round_trip_test
}  // namespace drom::wavedoc
