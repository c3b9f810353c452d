// The register primitives of the QZV7100 timing model (dffe71_pri, tffe71_pri, lffe71_pri,
// as the build installs them) driven directly in iverilog, step by step, against the levels
// a macrocell's register takes, written here by hand. The reset and the preset are levels:
// while the reset is high the register is 0, while the preset alone is high it is 1, and
// the reset wins while both are high, so the order in which they are released decides the
// register. A clock edge while either is high loads nothing; a rising clock edge loads D
// (toggles on T) while the clock enable is high; the latch is transparent while its gate
// and enable are high. Every input of the bench reaches the primitives 1 ns late, so each
// sequence starts with all of them unknown, as a model's product terms are at time 0: a
// reset or preset high from the start acts once it is known, a clock taking its first
// value loads nothing. Unknown controls make the register unknown where they could change
// it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/checkers.hpp"
#include "tests/support/program_runner.hpp"
#include "tests/support/scratch_dir_test.hpp"

namespace drom::small {
namespace register_primitives_test {

namespace fs = std::filesystem;

// One step: the inputs it sets, one after the other ("re=0 pre=1"; x for unknown), and the
// levels of the D flip-flop, the T flip-flop and the latch afterwards ("0", "1", "x"). The
// D flip-flop and the latch read d, the T flip-flop t; all share ck, ce, re and pre.
struct Step {
  const char* what;
  const char* sets;
  const char* levels;
};

struct Sequence {
  const char* what;
  const char* start;     // every input's level from 1 ns on
  const char* power_up;  // the levels once the start has settled
  std::vector<Step> steps;
};

const Sequence kSequences[] = {
    {"reset and preset released in both orders, clock edges during either",
     "d=0 t=0 ck=0 ce=1 re=0 pre=0",
     "000",
     {
         {"reset and preset rise: the reset wins", "re=1 pre=1", "000"},
         {"the reset falls while the preset is high: set", "re=0", "111"},
         {"the preset falls: the register holds", "pre=0", "111"},
         {"the reset clears", "re=1", "000"},
         {"the preset rises during the reset: the reset wins", "pre=1", "000"},
         {"the reset falls while the preset is high: set", "re=0", "111"},
         {"the reset rises during the preset: cleared", "re=1", "000"},
         {"the preset falls first: still cleared", "pre=0", "000"},
         {"the reset falls: the register stays cleared", "re=0", "000"},
         {"a clock edge during the reset loads nothing; the open latch is held cleared", "re=1 d=1 t=1 ck=1",
          "000"},
         {"the reset falls while the clock is high: no edge; the open latch takes d", "re=0", "001"},
         {"the clock falls", "ck=0", "001"},
         {"a clock edge loads d and toggles", "ck=1", "111"},
         {"the clock falls", "ck=0", "111"},
         {"a clock edge during the preset loads nothing and toggles nothing", "d=0 pre=1 ck=1", "111"},
         {"the preset falls while the clock is high: no edge; the open latch takes d", "pre=0", "110"},
         {"the clock falls", "ck=0", "110"},
         {"a clock edge loads d and toggles", "ck=1", "000"},
         {"the clock falls", "ck=0", "000"},
         {"with the clock enable low a clock edge loads nothing and the latch stays shut", "ce=0 d=1 ck=1",
          "000"},
         {"the clock falls and the enable rises", "ck=0 ce=1", "000"},
         {"a clock edge loads d and toggles", "ck=1", "111"},
     }},
    {"a reset high from time 0",
     "d=1 t=1 ck=1 ce=1 re=1 pre=0",
     "000",
     {
         {"the clock falls and rises during the reset: nothing loaded", "ck=0 ck=1", "000"},
         {"the reset falls while the clock is high: no edge; the open latch takes d", "re=0", "001"},
         {"a clock edge loads d and toggles", "ck=0 ck=1", "111"},
     }},
    {"a preset high from time 0",
     "d=0 t=1 ck=0 ce=1 re=0 pre=1",
     "111",
     {
         {"a clock edge during the preset loads nothing", "ck=1 ck=0", "111"},
         {"the preset falls: the register holds", "pre=0", "111"},
         {"a clock edge loads d and toggles", "ck=1", "000"},
     }},
    {"reset and preset high from time 0",
     "d=0 t=0 ck=0 ce=1 re=1 pre=1",
     "000",
     {
         {"the reset falls first: the preset sets", "re=0", "111"},
         {"the reset rises again: cleared", "re=1", "000"},
         {"the preset falls first, then the reset: still cleared", "pre=0 re=0", "000"},
     }},
    {"unknown resets and presets",
     "d=1 t=1 ck=0 ce=1 re=0 pre=0",
     "000",
     {
         {"a preset turning unknown while the register is 0 (the latch shut)", "pre=x", "xxx"},
         {"the preset falls; a clock edge loads d and toggles an unknown", "pre=0 ck=1", "1x1"},
         {"the clock falls; a reset turning unknown while the register is 0 changes nothing",
          "ck=0 re=1 re=x", "000"},
         {"a clock edge beside the unknown reset", "ck=1", "xxx"},
         {"the preset rises beside the unknown reset", "ck=0 pre=1", "xxx"},
         {"the reset falls: the preset sets", "re=0", "111"},
         {"the preset falls; a reset turning unknown while the register is 1", "pre=0 re=x", "xxx"},
     }},
};

// The bench: each input a register of the bench delayed by 1 ns, the three primitives, the
// levels printed once the start has settled and after each step.
std::string bench(const Sequence& s) {
  std::string v = "`timescale 1ns / 1ns\nmodule bench;\n";
  std::istringstream start(s.start);
  for (std::string item; start >> item;) {
    const std::string name = item.substr(0, item.find('='));
    v += "  reg " + name + "_in = 1'b" + item.substr(item.find('=') + 1) + ";\n";
    v += "  wire #1 " + name + " = " + name + "_in;\n";
  }
  v += "  wire qd, qt, ql;\n"
       "  dffe71_pri dff (qd, d, ck, ce, re, pre);\n"
       "  tffe71_pri tff (qt, t, ck, ce, re, pre);\n"
       "  lffe71_pri lat (ql, d, ck, ce, re, pre);\n"
       "  initial begin\n"
       "    #10 $display(\"%b%b%b\", qd, qt, ql);\n";
  for (const Step& step : s.steps) {
    std::istringstream sets(step.sets);
    for (std::string item; sets >> item;)
      v += "    " + item.substr(0, item.find('=')) + "_in = 1'b" + item.substr(item.find('=') + 1) +
           ";\n    #5;\n";
    v += "    #10 $display(\"%b%b%b\", qd, qt, ql);\n";
  }
  return v + "  end\nendmodule\n";
}

TEST(QzvRegisterPrimitives, ResetAndPresetAreLevelsTheResetWinning) {
  const std::string iverilog = test_support::checker_path("iverilog");
  const std::string vvp = test_support::checker_path("vvp");
  if (iverilog.empty() || vvp.empty()) GTEST_SKIP() << "iverilog or vvp is not installed";
  const fs::path primitives = fs::path(DROM_SHARED_DIR) / "verilog";
  test_support::ScratchDir scratch;
  for (const Sequence& s : kSequences) {
    SCOPED_TRACE(s.what);
    std::ofstream(scratch / "bench.v") << bench(s);
    const test_support::ProgramRun built = test_support::run_captured_in(
        scratch.path(), iverilog,
        {"-o", "bench.vvp", "bench.v", (primitives / "dffe71_pri.v").string(),
         (primitives / "tffe71_pri.v").string(), (primitives / "lffe71_pri.v").string()},
        scratch.path());
    ASSERT_EQ(built.status, 0) << built.out << built.err;
    const test_support::ProgramRun ran =
        test_support::run_captured_in(scratch.path(), vvp, {"-n", "bench.vvp"}, scratch.path());
    ASSERT_EQ(ran.status, 0) << ran.out << ran.err;
    std::istringstream lines(ran.out);
    std::string line;
    ASSERT_TRUE(std::getline(lines, line)) << ran.out;
    EXPECT_EQ(line, s.power_up) << "power-up";
    for (const Step& step : s.steps) {
      ASSERT_TRUE(std::getline(lines, line)) << ran.out;
      EXPECT_EQ(line, step.levels) << step.what << " (" << step.sets << "); D, T, latch";
    }
  }
}

}  // namespace register_primitives_test
}  // namespace drom::small
