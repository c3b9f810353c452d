// Whole simulation runs through the built programs: `drom -jau` compiles a design and
// writes its absolute and JEDEC files, `tvax -jlu` simulates it with its test program and
// writes the listing, the waveform file and the JEDEC test vectors. The expected values
// in the test programs come from the designs' equations; jedutil checks that the JEDEC
// file stays readable and keeps its fuses.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "simulator/engine/engine_run.hpp"
#include "simulator/engine/tests/whole_run.hpp"
#include "tests/support/jedec_reader.hpp"
#include "tests/support/jedutil_view.hpp"
#include "tests/support/program_runner.hpp"
#include "tests/support/scratch_dir_test.hpp"
#include "tests/support/text_pattern.hpp"

namespace drom::sim {
namespace simulation_run_test {

using namespace whole_run;
using test_support::read_text;

int count_prefixed(const std::string& text, const std::string& prefix) {
  int n = 0;
  for (const std::string& line : lines_of(text))
    if (line.rfind(prefix, 0) == 0) ++n;
  return n;
}

// The fuse fields (L, C) and the device fields the compiler wrote.
std::vector<std::string> fuse_fields(const test_support::JedecFile& jed) {
  std::vector<std::string> kept;
  for (const std::string& f : jed.fields)
    if (f[0] == 'L' || f[0] == 'C' || f[0] == 'F' || f[0] == 'G' || f.rfind("QF", 0) == 0 ||
        f.rfind("QP", 0) == 0)
      kept.push_back(f);
  return kept;
}

struct DesignCase {
  const char* name;
  const char* pld;
  const char* si;
  const char* device;
  const char* jedec;  // the JEDEC file the compiler names after the design
  int vectors;
};

class SimulatedDesign : public ::testing::TestWithParam<DesignCase> {};

TEST_P(SimulatedDesign, MatchesItsEquationsAndAddsTestVectors) {
  const DesignCase& c = GetParam();
  Scratch dir;
  compile(dir, kFixtures / c.pld, kFixtures / c.si, c.device);
  const std::string compiled = read_text(dir / c.jedec);
  ASSERT_FALSE(compiled.empty());

  const ProgramRun run = simulate(dir);
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_TRUE(message_lines(run.out).empty()) << run.out;

  const std::string so = read_text(dir / "x.so");
  const std::string wo = read_text(dir / "x.wo");
  EXPECT_EQ(so.rfind("TVAX(WM): DROM Simulation Program\n", 0), 0U) << so;
  EXPECT_EQ(wo.rfind("#WAVEFORM\n", 0), 0U) << wo;
  EXPECT_EQ(count_prefixed(so, "0"), c.vectors) << so;  // "0001: ..." result lines
  EXPECT_EQ(count_prefixed(wo, "#V "), c.vectors) << wo;
  EXPECT_EQ(count_prefixed(wo, "#E "), 0) << wo;

  // The JEDEC file: the fuses as compiled, one P field, a V field per vector, the vector
  // count before the security fuse.
  const test_support::JedecFile before = test_support::parse_jedec(compiled);
  const test_support::JedecFile jed = test_support::read_jedec(dir / c.jedec);
  EXPECT_EQ(jed.error, "") << jed.text;
  EXPECT_EQ(fuse_fields(jed), fuse_fields(before));
  int qv = 0;
  for (const std::string& f : jed.fields)
    if (f == "QV" + std::to_string(c.vectors)) ++qv;
  EXPECT_EQ(jed.count_fields("P"), 1);
  EXPECT_EQ(jed.count_fields("V"), c.vectors);
  const bool has_g = before.count_fields("G") != 0;
  EXPECT_EQ(qv, has_g ? 1 : 0) << jed.text;

  // A second run replaces the vectors rather than adding to them.
  const ProgramRun again = simulate(dir);
  EXPECT_EQ(again.status, 0) << again.out;
  EXPECT_EQ(read_text(dir / c.jedec), jed.text);

  const std::string jedutil = test_support::jedutil_path();
  if (jedutil.empty()) GTEST_SKIP() << "jedutil (mame-tools) is not installed";
  const ProgramRun convert = run_in(dir, jedutil, {"-convert", c.jedec, "x.bin"});
  EXPECT_EQ(convert.status, 0) << convert.out << convert.err;
}

INSTANTIATE_TEST_SUITE_P(
    Designs, SimulatedDesign,
    ::testing::Values(DesignCase{"gates", "gates.pld", "gates.si", "syn16a", "gates.jed", 8},
                      DesignCase{"counter", "counter.pld", "counter.si", "syn16a", "counter.jed", 11},
                      DesignCase{"tristate", "tristate.pld", "tristate.si", "p22v10", "tristate.jed", 5},
                      DesignCase{"logic8", "logic8.pld", "logic8.si", "g16v8", "logic8.jed", 8}),
    [](const ::testing::TestParamInfo<DesignCase>& info) { return std::string(info.param.name); });

// The listing's creation time is the only line that changes from run to run.
std::string without_date(const std::string& text) {
  return test_support::TextPattern("CREATED [^\n]*\n").replace_all(text, "CREATED <date>\n");
}

// The listing and the waveform file of whole runs, checked by reading and frozen. The
// statements case runs the statements of a test program (FIELD, ORDER texts and spacing,
// BASE, REPEAT, MSG, WHILE, a macro with FOR, IF/ELSE, SET, COMP, OUT) on the two-bit
// counter.
TEST(SimulationRun, ListingsAndWaveformsAreGolden) {
  struct Golden {
    const char* pld;
    const char* si;
    const char* golden;  // golden/<name>.so and .wo
  } cases[] = {{"gates.pld", "gates.si", "gates"}, {"counter.pld", "statements.si", "statements"}};
  for (const Golden& c : cases) {
    SCOPED_TRACE(c.si);
    Scratch dir;
    compile(dir, kFixtures / c.pld, kFixtures / c.si, "syn16a");
    const ProgramRun run = simulate(dir, "-lu");
    ASSERT_EQ(run.status, 0) << run.out;
    const fs::path golden = kFixtures / "golden" / c.golden;
    EXPECT_EQ(without_date(read_text(dir / "x.so")), read_text(golden.string() + ".so"));
    EXPECT_EQ(read_text(dir / "x.wo"), read_text(golden.string() + ".wo"));
  }
}

TEST(SimulationRun, MismatchIsReportedAndFailsTheRun) {
  Scratch dir;
  compile(dir, kFixtures / "gates.pld", kFixtures / "gates_mismatch.si", "syn16a");
  const ProgramRun run = simulate(dir);
  EXPECT_EQ(run.status, 1);
  const std::vector<std::string> expected = {"[0019sa] user expected (L) for y",
                                             "[0019sa] user expected (H) for w"};
  EXPECT_EQ(message_lines(run.out), expected) << run.out;
  // Both files are still written to the end, the messages under the vector's result.
  const std::string so = read_text(dir / "x.so");
  EXPECT_NE(so.find("0008: 111  H H L\n           ^   ^\n" + expected[0] + "\n" + expected[1] + "\n"),
            std::string::npos)
      << so;
  const std::string wo = read_text(dir / "x.wo");
  EXPECT_NE(wo.find("#V 0008 111HHL\n#E 0019 L y\n#E 0019 H w\n\n"), std::string::npos) << wo;
}

// Columns driven with "R" show the level they drove, in the listing and the waveform file
// alike, and the outputs follow those levels (the gates' own equations).
TEST(SimulationRun, RandomColumnsShowTheLevelsTheyDrove) {
  Scratch dir;
  std::string si =
      "NAME gates; PARTNO G1; REV 1; DATE today; DESIGNER Tester; COMPANY Drom; ASSY Board; LOC U1;\n"
      "ORDER: a, b, c, %2, y, \" \", z, \" \", w;\nVECTORS:\n";
  for (int i = 0; i < 24; ++i) si += i % 3 == 2 ? "R1R  * * *\n" : "RRR  * * *\n";
  std::ofstream(dir / "random.si") << si;
  compile(dir, kFixtures / "gates.pld", dir / "random.si", "syn16a");
  const ProgramRun run = simulate(dir, "-lu");
  ASSERT_EQ(run.status, 0) << run.out;
  std::istringstream wo(read_text(dir / "x.wo"));
  const std::string so = read_text(dir / "x.so");
  int vectors = 0, ones = 0;
  for (std::string line; std::getline(wo, line);) {
    if (line.rfind("#V ", 0) != 0) continue;
    SCOPED_TRACE(line);
    ASSERT_EQ(line.size(), 14U);
    const std::string letters = line.substr(8);  // a b c y z w
    for (int k = 0; k < 3; ++k) ASSERT_TRUE(letters[k] == '0' || letters[k] == '1');
    const bool a = letters[0] == '1', b = letters[1] == '1', c = letters[2] == '1';
    const std::string outputs = {a && b ? 'H' : 'L', a || !c ? 'H' : 'L', a != b ? 'H' : 'L'};
    EXPECT_EQ(letters.substr(3), outputs);
    const std::string listed =
        line.substr(3, 4) + ": " + letters.substr(0, 3) + "  " + letters[3] + " " + letters[4] + " " + letters[5] + "\n";
    EXPECT_NE(so.find(listed), std::string::npos) << so;
    ones += (a ? 1 : 0) + (c ? 1 : 0);
    ++vectors;
  }
  EXPECT_EQ(vectors, 24);
  EXPECT_GT(ones, 8);  // both levels are drawn
  EXPECT_LT(ones, 40);
}

// The README's demo: the shipped example with its test program.
TEST(SimulationRun, ShippedCounterExamplePasses) {
  Scratch dir;
  const fs::path examples = fs::path(DROM_SOURCE_DIR) / "examples";
  compile(dir, examples / "counter.pld", examples / "counter.si", "p22v10");
  const ProgramRun run = simulate(dir);
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_TRUE(message_lines(run.out).empty()) << run.out;
  EXPECT_EQ(count_prefixed(read_text(dir / "x.wo"), "#V "), 27);
  EXPECT_NE(read_text(dir / "counter.jed").find("*QV27\r\n*G0"), std::string::npos);
}

// Runs that end early: their numbered message and result 1. The device the caller
// expects is checked in the engine itself (the console simulator passes none).
TEST(SimulationRun, FailedSetUpGivesItsMessage) {
  struct Case {
    const char* name;
    const char* device;  // na[4]
    bool remove_si;
    const char* message;
  } cases[] = {
      {"other device", "p22v10", false, "[0010sa] expecting device:  syn16a"},
      {"device not in library", "nosuch", false, "[0007sa] device not in library:  nosuch"},
      {"no test program", "&", true, "x.si"},
      {"same device", "syn16a", false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scratch dir;
    compile(dir, kFixtures / "gates.pld", kFixtures / "gates.si", "syn16a");
    if (c.remove_si) fs::remove(dir / "x.si");
    std::vector<std::string> words = {"tvaxa", "&", kLibrary, "000000", c.device, (dir / "x").string(),
                                      "l",     "&", "&"};
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    ::testing::internal::CaptureStdout();
    const int result = engine_proc(0, 0, 9, argv.data());
    const std::string out = ::testing::internal::GetCapturedStdout();
    if (c.message == nullptr) {
      EXPECT_EQ(result, 0) << out;
      continue;
    }
    EXPECT_EQ(result, 1);
    const std::vector<std::string> messages = message_lines(out);
    ASSERT_FALSE(messages.empty()) << out;
    EXPECT_NE(messages.front().find(c.message), std::string::npos) << out;
  }
}

// Trace level 2 writes the values before and after the clock into the listing.
TEST(SimulationRun, TraceLinesGoToTheListing) {
  Scratch dir;
  fs::copy_file(kFixtures / "counter.pld", dir / "x.pld");
  std::ofstream(dir / "x.si") << "ORDER: clk, en, rst, %2, count, %2, carry;\n"
                                 "VECTORS:\n"
                                 "C 0 1 \"0\" L\n"
                                 "$TRACE 2;\n"
                                 "C 1 0 \"1\" L\n";
  const ProgramRun drom = run_in(dir, "drom", {"-jau", kLibrary, "syn16a", "x.pld"});
  ASSERT_EQ(drom.status, 0) << drom.out;
  const ProgramRun run = simulate(dir, "-lu");
  EXPECT_EQ(run.status, 0) << run.out;
  const std::string so = read_text(dir / "x.so");
  const std::size_t before = so.find("****** Before Clock ******\n");
  const std::size_t at = so.find("****** At Clock ******\n");
  const std::size_t after = so.find("****** After Clock ******\n");
  ASSERT_NE(before, std::string::npos) << so;
  EXPECT_LT(before, at);
  EXPECT_LT(at, after);
  EXPECT_NE(so.find("0002: C10  LH  L", after), std::string::npos) << so;
  // The first vector ran before the trace was asked for.
  EXPECT_LT(so.find("0001: C01  LL  L"), before);
}

}  // namespace simulation_run_test
}  // namespace drom::sim
