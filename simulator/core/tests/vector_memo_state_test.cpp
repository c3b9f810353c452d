// Engine A's memo of vector cycles against the cycle itself, state by state: two runs of
// one design take the same recurring vectors, one through a memo, and after every vector
// the result letters, the messages and every byte of the state the memo keys or keeps must
// be the same. Between vectors the state is changed from outside the cycle, part by part
// (as a fault forced on a row or a preload would change it): a kept cycle that followed
// the one before must then be found not to start here.
#include "simulator/core/vector_memo.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "simulator/core/tests/fixtures/sim_harness.hpp"

namespace drom::sim {
namespace {

using testing::SimRun;

constexpr const char* kRegister = "tests/fixtures/parser/golden/register.pld";

std::vector<std::uint8_t> state_bytes(SimState& st) {
  std::vector<std::uint8_t> bytes;
  for (const StatePart& p : memo_state_parts(st)) bytes.insert(bytes.end(), p.data, p.data + p.size);
  return bytes;
}

// Part `index` of `to` set to the same part of `from` (the same design's state at another
// vector); true when that changed a byte.
bool copy_state_part(SimState& to, SimState& from, std::size_t index) {
  const StatePart t = memo_state_parts(to)[index], f = memo_state_parts(from)[index];
  if (t.size != f.size || t.size == 0 || std::memcmp(t.data, f.data, t.size) == 0) return false;
  std::memcpy(t.data, f.data, t.size);
  return true;
}

TEST(VectorMemo, RecallsLeaveTheStateTheCycleLeaves) {
  SimRun with("syn16a", kRegister), without("syn16a", kRegister);
  for (SimRun* run : {&with, &without}) run->order({"clk", "d", "en", "rst", "q", "c0", "c1", "y"});
  // few lines, so that the states and the cycles between them recur
  const std::vector<std::string> lines = {"C100****", "C110****", "C010****", "C001****", "0110****", "C11X****"};
  VectorMemo memo;
  std::mt19937 rng(11);
  std::vector<std::string> drawn;
  std::size_t changes = 0;
  for (int i = 0; i < 1200; ++i) {
    drawn.push_back(lines[rng() % lines.size()]);
    // from vector 200 on, every fifth vector starts from a state changed in one key part:
    // the part as it was some vectors before (replayed on a third run), or a row forced
    if (i >= 200 && i % 5 == 0) {
      const std::size_t part = (static_cast<std::size_t>(i) / 5) % VectorMemo::kKeyParts;
      if (part == 11 && (i / 5) % 2 == 0) {
        const std::size_t row = rng() % with.state().row_forced.size();
        const std::uint8_t level = (rng() & 1) != 0 ? kValueHigh : kValueLow;
        force_row(with.state(), row, level);
        force_row(without.state(), row, level);
        ++changes;
      } else {
        // a third run replays the drawn vectors up to some vector before this one
        const std::size_t upto = static_cast<std::size_t>(i) - 1 - rng() % 40;
        SimRun replay("syn16a", kRegister);
        replay.order({"clk", "d", "en", "rst", "q", "c0", "c1", "y"});
        for (std::size_t k = 0; k < upto; ++k) replay.vector(drawn[k]);
        replay.take_messages();
        if (copy_state_part(with.state(), replay.state(), part)) {
          copy_state_part(without.state(), replay.state(), part);
          ++changes;
        }
      }
    }
    SCOPED_TRACE(std::to_string(i) + ": " + drawn.back());
    ASSERT_EQ(with.vector(drawn.back(), &memo), without.vector(drawn.back()));
    ASSERT_EQ(with.take_messages(), without.take_messages());
    ASSERT_EQ(state_bytes(with.state()), state_bytes(without.state()));
  }
  EXPECT_GE(changes, 50U);
  EXPECT_GE(memo.followed_hits(), 100U);
  EXPECT_GT(memo.hits(), memo.followed_hits());
}

}  // namespace
}  // namespace drom::sim
