// The format program interpreter on hand-written programs, and whole compiler runs that
// write the fuse plot (option f) and the HL download (option i).
#include "compiler/phases/output/format_programs.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/phases/output/tests/doc_run_support.hpp"
#include "compiler/phases/output/tests/list_box_messages.hpp"
#include "tests/support/numbered_name.hpp"

namespace drom::output {
namespace format_programs_test {

using test_support::numbered;

class FormatProgramTest : public ListBoxMessagesTest {
 protected:
  // Runs `mode` over a map of the given fuses ('1' blown) and returns the text.
  std::string run(const std::vector<FormatStep>& steps, const std::string& fuse_text = "", int mode = 9,
                  const FormatLimits& limits = {}) {
    FuseMap fuses(fuse_text.size());
    for (std::size_t i = 0; i < fuse_text.size(); ++i) fuses.set(i, fuse_text[i] == '1');
    FormatInputs inputs;
    inputs.fuses = &fuses;
    inputs.prom = prom_.present ? &prom_ : nullptr;
    std::string out;
    found_ = fp_execute_program(steps, mode, counters_, inputs, messages, out, limits);
    return out;
  }

  FormatCounters counters_;
  PromWords prom_;
  bool found_ = false;
};

// A marker, a begin step running one pass with K0, then the body and its end.
std::vector<FormatStep> one_pass(std::vector<FormatStep> body) {
  std::vector<FormatStep> steps = {{"", 9, 90}, {"", kOpBegin, 1, 0, 1, 1, 0}};
  for (FormatStep& s : body) {
    s.group = 1;
    steps.push_back(s);
  }
  steps.push_back({"", kOpEnd, 1, 1, 0, 1, 0});
  return steps;
}

TEST_F(FormatProgramTest, StepsPrintTheirText) {
  struct Case {
    const char* what;
    std::vector<FormatStep> body;
    std::string fuses;
    std::string expected;
  } cases[] = {
      {"forward, one fuse a character", {{"X-", kOpFusesForward, 0, 1, 0, 1, 4}}, "0110", "X--X "},
      {"backward, one fuse a character", {{"X-", kOpFusesBackward, 0, 1, 0, 1, 4}}, "0100", "XX-X "},
      {"forward from K1 + b", {{"X-", kOpFusesForward, 0, 1, 2, 1, 2}}, "0011", "-- "},
      {"two fuses a character, first fuse most significant",
       {{"0123", kOpFusesForward, 0, 1, 0, 2, 4}},
       "0110",
       "12 "},
      // A count that is not a multiple of w takes one more, partly filled group.
      {"partly filled group", {{"0123", kOpFusesForward, 0, 1, 0, 2, 3}}, "0111", "13 "},
      {"backward groups from the top", {{"0123", kOpFusesBackward, 0, 1, 0, 2, 4}}, "0010", "20 "},
      {"text", {{"HELLO", kOpText}}, "", "HELLO "},
      {"five-digit number", {{"F", kOpNumber5, 0, 1}}, "", "F00000 "},
      {"number and line ends", {{"N", kOpPrint, 0, 0, 0, 2}}, "", "N1 \n\n"},
      {"number without line end", {{"N", kOpPrint, 0, 0, 0, 0}}, "", "N1 "},
      {"number, then add", {{"A", kOpPrintAdd, 0, 1, 5, 0}, {"A", kOpPrint, 0, 1}}, "", "A0 A5 "},
      {"number, then subtract",
       {{"", kOpSet, 0, 2, 9}, {"S", kOpPrintSubtract, 0, 2, 4}, {"S", kOpPrint, 0, 2}},
       "",
       "S9 S5 "},
      {"two-digit number",
       {{"T", kOpPrint2Add, 0, 1, 1, 1}, {"T", kOpPrint2Add, 0, 1, 1, 0}},
       "",
       "T00 \nT01 "},
      {"add and subtract two counters",
       {{"", kOpAdd, 0, 2, 7, 3, 4},
        {"", kOpSubtract, 0, 2, 1, 3, 1},
        {"", kOpPrint, 0, 2},
        {"", kOpPrint, 0, 3}},
       "",
       "6 3 "},
      {"line ends", {{"", kOpLineEnds, 0, 3}}, "", "\n\n\n"},
      // Op 20 skips the next step when K2 differs from b.
      {"skip unless equal",
       {{"", kOpSet, 0, 2, 4}, {"", kOpSkipUnless, 0, 2, 3, 0, 1}, {"no", kOpText}},
       "",
       ""},
      {"no skip when equal",
       {{"", kOpSet, 0, 2, 3}, {"", kOpSkipUnless, 0, 2, 3, 0, 1}, {"yes", kOpText}},
       "",
       "yes "},
      // Op 18 with K already equal to b reloads it with c - 1 and does not jump.
      {"loop reload",
       {{"", kOpSet, 0, 2, 5}, {"", kOpLoop, 0, 2, 5, 8, 1}, {"L", kOpPrint, 0, 2}},
       "",
       "L7 "},
      {"loop skip",
       {{"", kOpSet, 0, 2, 6}, {"", kOpLoop, 0, 2, 5, 8, 1}, {"L", kOpPrint, 0, 2}, {"M", kOpPrint, 0, 2}},
       "",
       "M5 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    counters_ = {};
    EXPECT_EQ(run(one_pass(c.body), c.fuses), c.expected);
    EXPECT_TRUE(found_);
    EXPECT_EQ(messages.error_count(), 0);
  }
}

TEST_F(FormatProgramTest, GroupsRunInTurnAndABeginWithZeroSkipsItsBody) {
  const std::vector<FormatStep> steps = {
      {"", 9, 50},
      {"", kOpBegin, 1, 0, 3, 1, 10},  // three passes, K1 = 10
      {"R", kOpPrintAdd, 1, 1, 5, 1},
      {"", kOpEnd, 1, 1},
      {"", kOpBegin, 2, 0, 0, 1, 0},  // no pass
      {"never", kOpText, 2},
      {"", kOpEnd, 2, 1},
      {"HEAD", kOpText, 3},  // setup step of group 3
      {"", kOpBegin, 3, 0, 1, 1, 0},
      {"last", kOpText, 3},
      {"", kOpEnd, 3, 1},
  };
  EXPECT_EQ(run(steps), "R10 \nR15 \nR20 \nHEAD last ");
  EXPECT_EQ(messages.error_count(), 0);
}

TEST_F(FormatProgramTest, ProgramsOfTwoModesAndCountersThatPersist) {
  const std::vector<FormatStep> steps = {
      {"", 1, 60},
      {"", kOpFill, 10, 3, 6, 4},  // K3..K5 = 4
      {"", kOpBegin, 10, 6, 1, 9, 0},
      {"", kOpEnd, 10, 6},
      {"", 9, 61},
      {"", kOpBegin, 20, 6, 1, 9, 0},
      {"K5=", kOpPrint, 20, 5},
      {"", kOpEnd, 20, 6},
  };
  EXPECT_EQ(run(steps, "", 1), "");
  EXPECT_EQ(run(steps, "", 9), "K5=4 ");
  EXPECT_EQ(messages.error_count(), 0);
}

TEST_F(FormatProgramTest, PromWordTableInWholeLinesOfFour) {
  prom_.present = true;
  prom_.width = 4;
  prom_.words = {0x1, 0x2, 0x4, 0x8, 0xF, 0x0, 0x5, 0xA, 0x3};  // the ninth word is not printed
  const std::vector<FormatStep> steps = {{"", 9, 90}, {"", kOpPromTable, 1}};
  EXPECT_EQ(run(steps), "0000  0001  0010  0100  1000  \n0004  1111  0000  0101  1010  \n");
}

TEST_F(FormatProgramTest, FaultsAreNumberedMessages) {
  struct Case {
    const char* what;
    std::vector<FormatStep> steps;
    const char* message;
    std::string expected;
  } cases[] = {
      {"no program of the mode", {{"", 1, 90}}, "[1017dc]", ""},
      {"counter past the ten", one_pass({{"", kOpNumber5, 0, 10}}), "[1028dc]", ""},
      {"second counter past the ten", one_pass({{"", kOpAdd, 0, 1, 1, 4000000000u, 1}}), "[1028dc]", ""},
      {"begin step counter past the ten", {{"", 9, 90}, {"", kOpBegin, 1, 77, 1}}, "[1028dc]", ""},
      {"fill past the ten", {{"", 9, 90}, {"", kOpFill, 1, 8, 11, 0}}, "[1028dc]", ""},
      {"skip out of the program", one_pass({{"", kOpSkipUnless, 0, 1, 5, 0, 100}}), "[1028dc]", ""},
      {"body without end", {{"", 9, 90}, {"", kOpBegin, 1, 0, 1, 1, 0}, {"x", kOpText, 1}}, "[1028dc]", "x "},
      {"no fuses per character", one_pass({{"X-", kOpFusesForward, 0, 1, 0, 0, 4}}), "[1028dc]", ""},
      {"character past the table", one_pass({{"X-", kOpFusesForward, 0, 1, 2, 2, 2}}), "[1019dc]", "X "},
      {"character past the table backwards", one_pass({{"X-", kOpFusesBackward, 0, 1, 2, 2, 2}}), "[1020dc]",
       "X "},
      {"unknown body step", one_pass({{"", 99}, {"after", kOpText}}), "[1018dc]", "after "},
      {"fuse past the map", one_pass({{"X-", kOpFusesForward, 0, 1, 3, 1, 2}}), "[1029dc]", "-X "},
      {"PROM table without words", {{"", 9, 90}, {"", kOpPromTable, 1}}, "[1023dc]", ""},
      // The end step adds to K0, the running counter, instead of K1: it never reaches 0.
      {"program without end",
       {{"", 9, 90}, {"", kOpBegin, 1, 0, 16, 1, 0}, {"", kOpNumber5, 1, 1}, {"", kOpEnd, 1, 1, 0, 0, 26}},
       "[1030dc]",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    box.lines.clear();
    counters_ = {};
    FormatLimits limits;
    limits.steps = 10000;
    const std::string out = run(c.steps, "0011", 9, limits);
    if (std::string(c.message) != "[1030dc]") {
      EXPECT_EQ(out, c.expected);
    }
    EXPECT_TRUE(saw(c.message)) << (box.lines.empty() ? "" : box.lines[0]);
  }
}

// ---- whole runs ----------------------------------------------------------------------------

class FormatProgramRunTest : public DocRunTest {
 protected:
  // Every row of the fuse plot shows the fuses of the JEDEC file of the same run: 'X'
  // intact, '-' blown; together the rows cover the fuses from 0 up to `covered`.
  void expect_plot_matches_jedec(const std::string& doc, const std::vector<bool>& fuses,
                                 std::size_t covered) {
    const auto rows = fuse_plot_rows(doc);
    ASSERT_FALSE(rows.empty()) << doc;
    std::size_t next = 0;
    for (const auto& [first, chars] : rows) {
      EXPECT_EQ(first, next);
      for (std::size_t i = 0; i < chars.size(); ++i) {
        ASSERT_LT(first + i, fuses.size());
        EXPECT_EQ(chars[i], fuses[first + i] ? '-' : 'X') << "fuse " << first + i;
      }
      next = first + chars.size();
    }
    EXPECT_EQ(next, covered);
  }
};

// The shipped fuse plot programs end each row with K0 += width (the end step names no
// second counter), so K0, the row counter, never reaches 0. The plot is checked with the
// end step advancing K1, the fuse number, as the row layout intends.
std::vector<std::pair<std::string, std::string>> plot_end_step_fix(unsigned width) {
  const std::string w = std::to_string(width);
  return {{"{op: 8, group: 1, a: 1, d: " + w + "}", "{op: 8, group: 1, a: 2, c: 1, d: " + w + "}"}};
}

TEST_F(FormatProgramRunTest, FusePlotsShowTheFusesOfTheJedecFile) {
  struct Case {
    const char* yaml;  // under the source tree
    const char* device;
    const char* source;
    unsigned row_width;
    std::size_t fuse_count;
    std::size_t covered;  // fuses the plot shows
  } cases[] = {
      {"tests/fixtures/output/syn16hl.yaml", "syn16hl", "tests/fixtures/output/outputs.pld", 26, 420, 420},
      {"devices/syn16a.yaml", "syn16a", "tests/fixtures/output/outputs.pld", 26, 420, 420},
      {"devices/p16l8.yaml", "p16l8", "devices/tests/fixtures/pal16_l8_comb.pld", 32, 2048, 2048},
      {"devices/g22v10.yaml", "g22v10", "devices/tests/fixtures/v10_gal.pld", 44, 5892, 5828},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device);
    const Path library = make_library(source_dir() / c.yaml, plot_end_step_fix(c.row_width));
    const test_support::ProgramRun run =
        compile("fjn", library, c.device, source_dir() / c.source, "plot.pld");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    const std::string doc = read_bytes(dir_ / "plot.doc");
    const JedecFile jed = read_jedec(dir_ / "plot.jed");
    ASSERT_EQ(jed.error, "") << jed.text;
    ASSERT_EQ(jed.fuse_count, c.fuse_count);
    expect_plot_matches_jedec(doc, jed.fuses, c.covered);
    EXPECT_NE(doc.find("\n\nLEGEND    X : fuse not blown \n          - : fuse blown \n\f"),
              std::string::npos);
  }
}

// Option f alone: the design banner, the title block, the fuse plot, its legend and the chip
// diagram, nothing else; the carrier drawing for a device of outline 1.
TEST_F(FormatProgramRunTest, FusePlotWithoutExpandedTerms) {
  const Path library = make_library(source_dir() / "tests/fixtures/output/syn16hl.yaml");
  const test_support::ProgramRun run =
      compile("f", library, "syn16hl", source_dir() / "tests/fixtures/output/outputs.pld", "alone.pld");
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  const std::string doc = read_bytes(dir_ / "alone.doc");
  const std::string banner = std::string(79, '*');
  EXPECT_EQ(doc.rfind("\n" + banner + "\n" + std::string(36, ' ') + "outputs\n" + banner +
                          "\n\nDROM(WM)        5.0a\n",
                      0),
            0u)
      << doc;
  EXPECT_EQ(doc.find("Expanded Product Terms"), std::string::npos);
  EXPECT_EQ(doc.find("Symbol Table"), std::string::npos);
  const std::size_t plot =
      doc.find("Location        U7\n\n" + std::string(79, '=') + "\n" + std::string(35, ' ') + "Fuse Plot\n");
  const std::size_t chip =
      doc.find("\f\n" + std::string(79, '=') + "\n" + std::string(33, ' ') + "Chip Diagram\n");
  ASSERT_NE(plot, std::string::npos) << doc;
  ASSERT_NE(chip, std::string::npos) << doc;
  EXPECT_LT(plot, chip);
  // Pin 1 (clk) heads the carrier; ground and supply pins carry their names.
  EXPECT_NE(doc.find(std::string("\n").append(36, ' ') + "clk\n"), std::string::npos) << doc;
  EXPECT_NE(doc.find("a  |  Vcc\n"), std::string::npos) << doc;
  EXPECT_NE(doc.find("GND  |  |  \n"), std::string::npos) << doc;
  EXPECT_NE(doc.find("e x-|6  outputs  12|-x one\n"), std::string::npos) << doc;
  EXPECT_TRUE(doc.ends_with("\n\n"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "alone.doc.part"));
}

// The HL download: STX, the program's text, ETX. Each output's 104 AND fuses are printed
// backwards two at a time (first fuse the high bit), then the four mode fuses forwards.
TEST_F(FormatProgramRunTest, HlDownloadFollowsTheProgram) {
  const Path library = make_library(source_dir() / "tests/fixtures/output/syn16hl.yaml");
  const test_support::ProgramRun run =
      compile("ij", library, "syn16hl", source_dir() / "tests/fixtures/output/outputs.pld");
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  const JedecFile jed = read_jedec(dir_ / "outputs.jed");
  ASSERT_EQ(jed.error, "") << jed.text;
  ASSERT_EQ(jed.fuse_count, 420u);
  const std::vector<bool>& fuses = jed.fuses;
  const auto pair = [&](std::size_t f) { return static_cast<char>('0' + 2 * fuses[f] + fuses[f + 1]); };
  std::string expected = "\x02HL \n";
  for (std::size_t k = 0; k < 4; ++k) {
    expected += numbered("R", k) + " ";
    for (std::size_t g = 52; g-- > 0;) expected += pair(k * 104 + 2 * g);
    expected += " \n";
  }
  expected += std::string("M00416 ") + pair(416) + pair(418) + " K1 \n\x03";
  EXPECT_EQ(read_bytes(dir_ / "outputs.hl"), expected);
}

// A device whose download code does not allow HL gets warning 7 and no file.
TEST_F(FormatProgramRunTest, HlRefusedByTheDownloadCode) {
  const test_support::ProgramRun run =
      compile("i", shared() / "drom.dl", "syn16a", source_dir() / "tests/fixtures/output/outputs.pld");
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("invalid download format:  hl"), std::string::npos) << run.out;
  EXPECT_FALSE(std::filesystem::exists(dir_ / "outputs.hl"));
}

}  // namespace format_programs_test
}  // namespace drom::output
