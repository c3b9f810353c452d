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
namespace vector_memo_state_test {

using testing::SimRun;

constexpr const char* kRegister = "tests/fixtures/parser/golden/register.pld";

std::vector<std::uint8_t> state_bytes(SimState& st) {
  std::vector<std::uint8_t> bytes;
  for (const StatePart& p : memo_state_parts(st)) bytes.insert(bytes.end(), p.data, p.data + p.size);
  return bytes;
}

// Part `index` of st set as it is in `bytes` (state_bytes of the same design's state at
// another vector); true when that changed a byte.
bool set_state_part(SimState& st, const std::vector<std::uint8_t>& bytes, std::size_t index) {
  const std::vector<StatePart> parts = memo_state_parts(st);
  std::size_t at = 0;
  for (std::size_t i = 0; i < index; ++i) at += parts[i].size;
  const StatePart p = parts[index];
  if (p.size == 0 || at + p.size > bytes.size() || std::memcmp(p.data, bytes.data() + at, p.size) == 0) return false;
  std::memcpy(p.data, bytes.data() + at, p.size);
  return true;
}

TEST(VectorMemo, RecallsLeaveTheStateTheCycleLeaves) {
  SimRun with("syn16a", kRegister), without("syn16a", kRegister);
  for (SimRun* run : {&with, &without}) run->order({"clk", "d", "en", "rst", "q", "c0", "c1", "y"});
  // few lines, so that the states and the cycles between them recur
  const std::vector<std::string> lines = {"C100****", "C110****", "C010****", "C001****", "0110****", "C11X****"};
  VectorMemo memo;
  std::mt19937 rng(11);
  std::vector<std::vector<std::uint8_t>> states;  // after each vector
  std::size_t changes = 0;
  for (int i = 0; i < 3000; ++i) {
    // near the end a random letter, which the memo leaves to the cycle (the generator's
    // state, part of every key, then moves on)
    const std::string line = i == 2900 ? std::string("CR10****") : lines[rng() % lines.size()];
    // from vector 200 on, every third vector starts from a state changed in one key part,
    // each in turn: the part as it was a few vectors before, or a row forced
    if (i >= 200 && i % 3 == 0) {
      const std::size_t part = (static_cast<std::size_t>(i) / 3) % VectorMemo::kKeyParts;
      if (part == 11 && (i / 3) % 2 == 0) {
        const std::size_t row = rng() % with.state().row_forced.size();
        const std::uint8_t level = (rng() & 1) != 0 ? kValueHigh : kValueLow;
        force_row(with.state(), row, level);
        force_row(without.state(), row, level);
        ++changes;
      } else {
        const std::vector<std::uint8_t>& before = states[states.size() - 2 - rng() % 8];
        if (set_state_part(with.state(), before, part)) {
          set_state_part(without.state(), before, part);
          ++changes;
        }
      }
    }
    SCOPED_TRACE(std::to_string(i) + ": " + line);
    ASSERT_EQ(with.vector(line, &memo), without.vector(line));
    ASSERT_EQ(with.take_messages(), without.take_messages());
    states.push_back(state_bytes(without.state()));
    ASSERT_EQ(state_bytes(with.state()), states.back());
  }
  EXPECT_GE(changes, 200U);
  EXPECT_GE(memo.followed_hits(), 500U);
  EXPECT_GT(memo.hits(), memo.followed_hits());
}

}  // namespace vector_memo_state_test
}  // namespace drom::sim
