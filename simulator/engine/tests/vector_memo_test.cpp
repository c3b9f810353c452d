// Engine A's memo of vector cycles must not change a byte of what a run writes: each
// design runs a long test program whose states recur (its own vector lines drawn again
// and again, some letters changed: other drive levels, X, a clock letter on a data input,
// other expected letters), once with the memo and once without, in the same process;
// the listing, the waveform file, the JEDEC vectors and the console must be the same, and
// the memo must have recalled vectors.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "simulator/engine/engine_run.hpp"
#include "simulator/engine/tests/whole_run.hpp"
#include "tests/support/program_runner.hpp"

namespace drom::sim {
namespace vector_memo_test {

using namespace whole_run;
using test_support::read_text;

// The test program's text before its VECTORS section, and its plain vector lines.
struct TestProgram {
  std::string head;
  std::vector<std::string> vectors;
};

TestProgram split_program(const std::string& text) {
  TestProgram p;
  bool in_vectors = false;
  for (const std::string& line : lines_of(text)) {
    if (!in_vectors) {
      p.head += line + "\n";
      in_vectors = line.rfind("VECTORS:", 0) == 0;
      continue;
    }
    const auto first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '$' || line.compare(first, 2, "/*") == 0) continue;
    p.vectors.push_back(line);
  }
  return p;
}

// `count` vector lines drawn from the program's own, with about one input letter in six
// and one expected letter in thirty (outside quoted values) changed to another of its
// kind.
std::string recurring_program(const TestProgram& p, int count, std::uint32_t seed) {
  std::mt19937 rnd(seed);
  std::string text = p.head;
  const auto pick = [&](const char* letters) {
    const std::string s(letters);
    return s[rnd() % s.size()];
  };
  for (int i = 0; i < count; ++i) {
    std::string line = p.vectors[rnd() % p.vectors.size()];
    bool quoted = false;
    for (char& c : line) {
      if (c == '"') quoted = !quoted;
      if (quoted || rnd() % 6 != 0) continue;
      if (c == '0' || c == '1')
        c = pick("0011X0110C");  // a clock letter on a data input is an invalid test value
      else if (c == 'C' || c == 'K')
        c = pick("CCCK01");
      else if ((c == 'H' || c == 'L' || c == '*' || c == 'N') && rnd() % 5 == 0)
        c = pick("HL*N");
    }
    text += line + "\n";
  }
  return text;
}

struct Outputs : EngineFiles {
  std::uint64_t recalled = 0;
};

// One in-process run of engine A, with or without the memo (the fast path off: the
// vectors it takes would not reach the memo).
Outputs run_engine(const Scratch& dir, bool memo) {
  Outputs out;
  static_cast<EngineFiles&>(out) = run_engine_in_process(
      dir, "tvaxa",
      [memo](EngineRun& run) {
        run.vector_memo = memo;
        run.a_fast = false;
      },
      [&out](const EngineRun& run) { out.recalled = run.vectors_recalled; });
  return out;
}

struct MemoCase {
  const char* name;
  fs::path pld, si;
  const char* device;
  int vectors;  // 0: the program as it is
};

TEST(VectorMemo, RunsWriteTheSameWithAndWithoutIt) {
  const fs::path examples = fs::path(DROM_SOURCE_DIR) / "examples";
  const MemoCase cases[] = {
      {"counter", examples / "counter.pld", examples / "counter.si", "p22v10", 900},
      {"traffic", examples / "traffic.pld", examples / "traffic.si", "g22v10", 900},
      {"decoder", examples / "decoder.pld", examples / "decoder.si", "p16l8", 400},
      {"tristate", kFixtures / "tristate.pld", kFixtures / "tristate.si", "p22v10", 600},
      {"logic8", kFixtures / "logic8.pld", kFixtures / "logic8.si", "g16v8", 400},
      {"two-bit counter", kFixtures / "counter.pld", kFixtures / "counter.si", "syn16a", 600},
      {"statements", kFixtures / "counter.pld", kFixtures / "statements.si", "syn16a", 0},
  };
  for (const MemoCase& c : cases) {
    SCOPED_TRACE(c.name);
    Scratch dir;
    compile(dir, c.pld, c.si, c.device);
    if (c.vectors > 0) {
      const TestProgram program = split_program(read_text(c.si));
      ASSERT_FALSE(program.vectors.empty());
      std::ofstream(dir / "x.si") << recurring_program(program, c.vectors, 7);
    }
    const Outputs with = run_engine(dir, true);
    const Outputs without = run_engine(dir, false);
    ASSERT_FALSE(with.wo.empty()) << with.console;
    expect_same_files(with, without);
    EXPECT_EQ(without.recalled, 0U);
    // (The expected letters are part of what a cycle reads: lines with other expected
    // values, as the counter's, recur less often.)
    if (c.vectors > 0) {
      EXPECT_GE(with.recalled, 10U);
    }
  }
}

}  // namespace vector_memo_test
}  // namespace drom::sim
