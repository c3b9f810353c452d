// The design rule checks. A failure corpus (tests/fixtures/small/drc/fail) with the exact
// report of each design, checked both ways: every file has a row and every row a file.
// Edge cases that pass as a table.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "fitters/small/design.hpp"
#include "fitters/small/fitter_settings.hpp"
#include "fitters/small/tests/design_support.hpp"
#include "tests/support/program_runner.hpp"

namespace drom::small {
namespace drc_test {

namespace fs = std::filesystem;
using testing::build;
using testing::Built;

// Holds the outcome of one run. The defaults stand for steps that did not happen: when the build
// fails, drc keeps -1 and design_error keeps false, which is what the table rows for refused
// columns expect.
struct Checked {
  int build = -1;
  int drc = -1;
  bool design_error = false;
  std::string report;
};

// Builds the design from PLA text and runs DRC on it only if the build returned 0. Both steps
// write to one report, so the text returned holds their messages in the order they were issued.
Checked check(const std::string& text, Supporter supporter, int preassign_mode) {
  Built b;
  std::ostringstream report;
  // The report stream has to be attached before the build, because a refused column such as q.J is
  // reported during the build and DRC is then not run at all.
  b.log.set_report(&report);
  FitterSettings settings;
  settings.supporter = supporter;
  settings.preassign = preassign_mode;
  build(b, text);
  Checked c;
  c.build = b.result;
  if (b.result == 0) {
    c.drc = b.design->DRC(settings, b.log);
    c.design_error = b.design->design_error;
  }
  c.report = report.str();
  return c;
}

// Reports are compared character for character, so the place of this heading in an expected text
// matters: pin count, extension and preassignment messages stand before it, clock and control
// function messages after it.
const std::string kHeading =
    "\n\nPerforming global pin assignments ...\n--------------------------------------\n";

// One row per corpus file: the first two fields are the settings to run with, the others the
// expected outcome. The supporter belongs to the row because the accepted latch extension depends
// on it, .LH for Abel and .LE for Drom.
struct FailCase {
  Supporter supporter;
  int preassign_mode;
  int build;  // BuildClusters
  int drc;    // -1: not run
  bool design_error;
  std::string report;
};

const std::map<std::string, FailCase>& fail_cases() {
  // The pin count rows sit just past the limits. With 32 output pins available, 30 outputs leave 2
  // I/O pins, and with the 4 input-only pins that makes room for 6 inputs, so a seventh fails.
  static const std::map<std::string, FailCase> cases = {
      {"outputs_33.tt2",
       {Supporter::Drom, preassign::kTry, 0, 1, true,
        "*** ERROR, Design has too many outputs pins. 33 used and 32 available\n" + kHeading}},
      {"inputs_7_outputs_30.tt2",
       {Supporter::Drom, preassign::kTry, 0, 1, true,
        "*** ERROR, Design has too many input pins.\n\t7 used with 4 input-only and 2 I/O pins available\n" +
            kHeading}},
      {"jk_register.tt2", {Supporter::Drom, preassign::kTry, 2, -1, false, "q.J is not supported\n"}},
      // A synchronous preset is refused as the column is read, before the checks.
      {"sp_preset.tt2", {Supporter::Drom, preassign::kTry, 2, -1, false, "q.SP is not supported\n"}},
      {"le_abel.tt2",
       {Supporter::Abel, preassign::kTry, 0, 1, true,
        "*** ERROR, q uses extension .LE, only .LH is supported\n" + kHeading}},
      {"lh_drom.tt2",
       {Supporter::Drom, preassign::kTry, 0, 1, true,
        "*** ERROR, q uses extension .LH, only .LE is supported by DROM for this device\n" + kHeading}},
      {"no_clock.tt2",
       {Supporter::Drom, preassign::kTry, 0, 1, true, kHeading + "q : \n\t *** ERROR, must have a clock\n"}},
      {"node_30_keep.tt2",
       {Supporter::Drom, preassign::kKeep, 0, 1, true,
        "*** ERROR, n has a wrong pin(node) preassignment 30\n" + kHeading}},
      {"combinational_feedback.tt2",
       {Supporter::Drom, preassign::kTry, 0, 1, true,
        "*** ERROR, registered q has combinational feedback ***\n" + kHeading}},
      {"input_with_register_feedback.tt2",
       {Supporter::Drom, preassign::kTry, 0, 1, true,
        kHeading + "*** ERROR, input pin a with extension .Q is invalid\n"}},
  };
  // The map is built on the first call and shared by later ones, so an iterator from find() may be
  // compared with end() taken from another call.
  return cases;
}

TEST(DrcFailures, EveryDesignOfTheCorpusFailsWithItsReport) {
  const fs::path corpus = fs::path(DROM_SOURCE_DIR) / "tests/fixtures/small/drc/fail";
  // A set gives the files a sorted order, since directory iteration promises none, and serves the
  // reverse lookup at the end.
  std::set<std::string> files;
  for (const auto& entry : fs::directory_iterator(corpus)) files.insert(entry.path().filename().string());
  for (const std::string& name : files) {
    SCOPED_TRACE(name);
    const auto row = fail_cases().find(name);
    // This must come before row is dereferenced. A missing row ends the whole test here, so later
    // files and the reverse check are not reached.
    ASSERT_NE(row, fail_cases().end()) << "a corpus file without a table row";
    const FailCase& c = row->second;
    const Checked got = check(test_support::read_text(corpus / name), c.supporter, c.preassign_mode);
    EXPECT_EQ(got.build, c.build);
    EXPECT_EQ(got.drc, c.drc);
    EXPECT_EQ(got.design_error, c.design_error);
    EXPECT_EQ(got.report, c.report);
  }
  // Without this direction, a fixture that was deleted or renamed would leave its row unused and
  // the test would still pass.
  for (const auto& [name, c] : fail_cases())
    EXPECT_EQ(files.count(name), 1u) << "a table row without a file: " << name;
}

TEST(DrcPasses, EdgeCasesThatPass) {
  const std::string latch_le = "#$ PINS 3 d g q\n.i 2\n.o 2\n.ilb d g\n.ob q.L q.LE\n1- 10\n-1 01\n";
  const std::string latch_lh = "#$ PINS 3 d g q\n.i 2\n.o 2\n.ilb d g\n.ob q.L q.LH\n1- 10\n-1 01\n";
  // Gives the node the same number 30 as the failing keep row. Under kTry the number draws only a
  // message that it is ignored, under kKeep it is an error.
  const std::string node_30 = "#$ PINS 2 a y\n#$ NODES 1 n:30\n.i 2\n.o 2\n.ilb a n\n.ob y n\n-1 10\n1- 01\n";
  struct Case {
    const char* what;
    std::string text;
    Supporter supporter;
    int preassign_mode;
    std::string report;
  } cases[] = {
      {".LE from DROM", latch_le, Supporter::Drom, preassign::kTry, kHeading},
      {".LH from ABEL", latch_lh, Supporter::Abel, preassign::kTry, kHeading},
      {"node 30 ignored when not kept", node_30, Supporter::Drom, preassign::kTry,
       "n has a wrong pin(node) preassignment 30, to be ignored\n" + kHeading},
      {"32 outputs and 4 inputs", "", Supporter::Drom, preassign::kTry, kHeading},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string text = c.text;
    // An empty text marks the row whose design is generated. It uses the full 32 outputs and 4
    // input-only pins, 36 in all, so it passes exactly at the limits.
    if (text.empty()) {  // 32 outputs, each of one of 4 inputs
      text = "#$ PINS 36 i0 i1 i2 i3";
      for (int j = 0; j < 32; ++j) text += " y" + std::to_string(j);
      text += "\n.i 4\n.o 32\n.ilb i0 i1 i2 i3\n.ob";
      for (int j = 0; j < 32; ++j) text += " y" + std::to_string(j);
      text += "\n";
      for (int j = 0; j < 32; ++j) {
        std::string row = "----";
        // Output j reads input j % 4. For j = 5 the row is "-1--" and the output part has its 1 at
        // position 5, so y5 follows i1.
        row[static_cast<std::size_t>(j % 4)] = '1';
        std::string out(32, '0');
        out[static_cast<std::size_t>(j)] = '1';
        text += row + " " + out + "\n";
      }
    }
    const Checked got = check(text, c.supporter, c.preassign_mode);
    EXPECT_EQ(got.build, 0);
    EXPECT_EQ(got.drc, 0);
    EXPECT_FALSE(got.design_error);
    EXPECT_EQ(got.report, c.report);
  }
}

// The control functions of one D register q (columns a b clk rst oe s ce) against the
// dedicated pins: the lines under "q : " and the result of the check.
TEST(DrcControls, ControlFunctionsForcedToProductTerms) {
  // Each row starts with seven input characters, followed by one character per name in outputs.
  // Being forced to a product term is only reported and leaves the result 0. The result is 1 when
  // two functions compete, as output enable with preset or clock with clock enable.
  struct Case {
    const char* what;
    // clk_pin is appended to the signal name, so ":5" gives "clk:5" and preassigns the clock to
    // pin 5, while an empty string leaves it unassigned.
    std::string clk_pin, outputs, rows;
    int result;
    std::string lines;
  } cases[] = {
      {"clock by GCLK, reset by GCLR", "", "q.D q.C q.AR", "11----- 100\n--1---- 010\n---0--- 001\n", 0, ""},
      {"clock at an I/O pin", ":5", "q.D q.C", "11----- 10\n--1---- 01\n", 0,
       "q : \n\t clock is forced to product term\n"},
      {"inverted clock", "", "q.D q.C", "11----- 10\n--0---- 01\n", 0,
       "q : \n\t clock(negative polarity) is forced to product term\n"},
      {"true reset", "", "q.D q.C q.AR", "11----- 100\n--1---- 010\n---1--- 001\n", 0,
       "q : \n\t reset(positive polarity) is forced to product term\n"},
      {"true output enable", "", "q.D q.C q.OE", "11----- 100\n--1---- 010\n----1-- 001\n", 0,
       "q : \n\t output enable(positive polarity) is forced to product term\n"},
      {"output enable and preset on product terms", "", "q.D q.C q.OE q.AP",
       "11----- 1000\n--1---- 0100\n----1-- 0010\n-----1- 0001\n", 1,
       "q : \n\t output enable(positive polarity) is forced to product term\n"
       "\t *** ERROR, cannot assign both output enable and preset as product term\n"},
      {"clock and clock enable on product terms", ":5", "q.D q.C q.CE",
       "11----- 100\n--1---- 010\n------1 001\n", 1,
       "q : \n\t clock is forced to product term\n\t *** ERROR, cannot assign both clk and ce on product "
       "term\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The .o count is the number of spaces plus one: "q.D q.C q.AR" has two spaces and gives 3.
    // Names must therefore be separated by exactly one space.
    const int outputs = static_cast<int>(std::count(c.outputs.begin(), c.outputs.end(), ' ')) + 1;
    const std::string text = "#$ PINS 8 a b clk" + c.clk_pin + " rst oe s ce q\n.i 7\n.o " +
                             std::to_string(outputs) + "\n.ilb a b clk rst oe s ce\n.ob " + c.outputs + "\n" +
                             c.rows;
    Built b;
    std::ostringstream report;
    b.log.set_report(&report);
    build(b, text);
    // The design is dereferenced next, so a failed build has to stop here, and the error stream
    // tells why.
    ASSERT_EQ(b.result, 0) << b.err.str();
    // Calls the control check directly instead of DRC, so the result and the lines are not mixed
    // with those of the pin count and extension checks.
    EXPECT_EQ(b.design->DRC_control_signals(b.log), c.result);
    EXPECT_EQ(report.str(), kHeading + c.lines);
  }
}

}  // namespace drc_test
}  // namespace drom::small
