// Engine A's compiled fast path (simulator/core/a_fast.hpp) must not change a byte of what
// a run writes. Each test program runs once with the fast path and once without, in the
// same process; the listing, the waveform file, the JEDEC vectors and the console must be
// the same. The 22V10 design of the bench (a counter with enable, the global reset and
// preset of node 25, an output behind an enable term) runs long random programs with
// failing expectations, Z and N letters, vectors the fast path leaves to the general cycle
// in between (an X, a 1 or K on the clock, a random letter, a trace, the simulation off),
// and a second ORDER with other columns and polarities; the shipped examples run their
// own programs.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "simulator/engine/engine_run.hpp"
#include "simulator/engine/tests/whole_run.hpp"

namespace drom::sim {
namespace fast_path_test {

using namespace whole_run;

struct Outputs : EngineFiles {
  std::uint64_t fast = 0, replay_mismatches = 0;
};

Outputs run_engine(const Scratch& dir, bool fast) {
  Outputs out;
  static_cast<EngineFiles&>(out) = run_engine_in_process(
      dir, "tvaxa", [fast](EngineRun& run) { run.a_fast = fast; },
      [&out](const EngineRun& run) {
        out.fast = run.vectors_fast;
        out.replay_mismatches = run.fast_mismatches;
      });
  return out;
}

// A random vector line: `inputs` input letters after the clock letter, then `outputs`
// expected letters. One line in `odd` (0: none) carries a letter the fast path leaves to
// the general cycle.
std::string random_line(std::mt19937& rnd, int inputs, int outputs, int odd) {
  const auto pick = [&](const char* letters) {
    const std::string s(letters);
    return s[rnd() % s.size()];
  };
  std::string line(1, pick("CCCCCCCCC0"));
  for (int i = 0; i < inputs; ++i) line += rnd() % 12 == 0 ? '1' : pick("01");
  line += ' ';
  for (int i = 0; i < outputs; ++i) line += pick("*********HLZN");
  if (odd > 0 && rnd() % static_cast<unsigned>(odd) == 0) {
    const std::size_t at = rnd() % static_cast<std::size_t>(inputs + 1);
    line[at] = at == 0 ? pick("1K") : pick("XR");
  }
  return line;
}

std::string gal_program(std::uint32_t seed) {
  std::mt19937 rnd(seed);
  std::string text =
      "NAME gal22v10; PARTNO B22; REVISION 1; DATE 2026-12-14; DESIGNER Bench; COMPANY Drom;\n"
      "ASSEMBLY none; LOCATION none;\n"
      "ORDER: clk, en, reset, preset, oe, a, b, c, d, q0, q1, q2, q3, q4, q5, q6, q7, y, carry;\n"
      "VECTORS:\n"
      "C10000000 **********\n";
  for (int i = 0; i < 700; ++i) {
    // a trace and the simulation switched off, each after fast vectors
    if (i == 300) text += "$TRACE 2;\n";
    if (i == 303) text += "$TRACE 0;\n";
    if (i == 500) text += "$SIMOFF;\n";
    if (i == 503) text += "$SIMON;\n";
    if (i % 100 == 50) text += "$MSG \"block\";\n";
    // the global reset and preset more often than in the bench
    std::string line = random_line(rnd, 8, 10, 40);
    if (line[2] == '1' && rnd() % 3 != 0) line[2] = '0';
    text += line + "\n";
  }
  // other columns, other polarities: an input and the outputs negated
  text += "ORDER: a, b, c, d, oe, !en, clk, preset, reset, !y, !carry, q7, q6, q5, q4, q3, q2, q1, q0;\n";
  text += "VECTORS:\n";
  for (int i = 0; i < 400; ++i) {
    const std::string line = random_line(rnd, 8, 10, 30);
    // the clock letter to its column (the seventh)
    std::string moved = line.substr(1, 6) + line[0] + line.substr(7);
    text += moved + "\n";
  }
  return text;
}

TEST(EngineAFastPath, RunsWriteTheSameWithAndWithoutIt) {
  struct Case {
    const char* name;
    fs::path pld;
    std::string program;  // empty: the design's own
    fs::path si;
    const char* device;
    std::uint64_t fast_at_least;
  };
  const fs::path examples = fs::path(DROM_SOURCE_DIR) / "examples";
  const Case cases[] = {
      // (the generated programs replace the one compiled beside the design)
      {"gal22v10", kFixtures / "gal22v10.pld", gal_program(5), examples / "counter.si", "p22v10", 800},
      {"gal22v10 again", kFixtures / "gal22v10.pld", gal_program(11), examples / "counter.si", "p22v10", 800},
      {"counter", examples / "counter.pld", "", examples / "counter.si", "p22v10", 0},
      {"traffic", examples / "traffic.pld", "", examples / "traffic.si", "g22v10", 0},
      {"tristate", kFixtures / "tristate.pld", "", kFixtures / "tristate.si", "p22v10", 0},
      {"two-bit counter statements", kFixtures / "counter.pld", "", kFixtures / "statements.si", "syn16a", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scratch dir;
    compile(dir, c.pld, c.si, c.device);
    if (!c.program.empty()) std::ofstream(dir / "x.si") << c.program;
    const Outputs with = run_engine(dir, true);
    const Outputs without = run_engine(dir, false);
    ASSERT_FALSE(with.wo.empty()) << with.console;
    expect_same_files(with, without);
    EXPECT_EQ(without.fast, 0U);
    EXPECT_GE(with.fast, c.fast_at_least);
    EXPECT_EQ(with.replay_mismatches, 0U);
  }
}

}  // namespace fast_path_test
}  // namespace drom::sim
