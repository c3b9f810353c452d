// Covers of isolated minterms: which covers are taken for their own minimum, and the
// parity, the one such cover of every size, minimized without the heuristic loop.
#include "fitters/minimizer/espresso/isolated_minterms.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "fitters/minimizer/espresso/drivers.hpp"
#include "fitters/minimizer/espresso/statistics.hpp"
#include "fitters/minimizer/espresso/verify.hpp"
#include "fitters/minimizer/steps/tests/brute_force.hpp"

namespace drom::espresso {
namespace isolated_minterms_test {

using Cubes = std::vector<std::pair<std::string, std::string>>;

struct Row {
  const char* what;
  int outputs;
  Cubes on;
  Cubes dc;
  bool isolated;
};

TEST(IsolatedMinterms, OnlyCoversNothingCanMergeAreTakenAsTheirOwnMinimum) {
  const Cubes parity3 = {{"100", "1"}, {"010", "1"}, {"001", "1"}, {"111", "1"}};
  Cubes adjacent = parity3;
  adjacent.push_back({"110", "1"});
  Cubes twice = parity3;
  twice.push_back({"010", "1"});
  const Row rows[] = {
      {"the parity of three", 1, parity3, {}, true},
      {"one minterm", 1, {{"101", "1"}}, {}, true},
      {"minterms two inputs apart", 1, {{"000", "1"}, {"011", "1"}}, {}, true},
      {"two adjacent minterms merge", 1, adjacent, {}, false},
      {"a minterm twice", 1, twice, {}, false},
      {"a free input", 1, {{"1-0", "1"}}, {}, false},
      {"a don't-care next to a minterm", 1, parity3, {{"110", "1"}}, false},
      {"two outputs", 2, {{"100", "10"}, {"010", "01"}}, {}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    std::ostringstream out, err;
    EspressoRun run{out, err};
    cube::testing::init_space(run.ctx, 3, row.outputs);
    cube::Family F = cube::testing::family_of(run.ctx, row.on);
    cube::Family D = cube::testing::family_of(run.ctx, row.dc);
    EXPECT_EQ(is_isolated_minterm_cover(run.ctx.cube, *F, *D), row.isolated);
  }
}

// The parity of eleven inputs: its 1024 minterms come back, every one prime, the function
// unchanged point by point, and the run's own check agrees.
TEST(IsolatedMinterms, TheParityIsItsOwnMinimumCover) {
  constexpr int kInputs = 11;
  cube::testing::Function fn;
  fn.inputs = kInputs;
  fn.outputs = 1;
  for (int m = 0; m < (1 << kInputs); ++m)
    fn.value.push_back(__builtin_popcount(static_cast<unsigned>(m)) % 2 == 1 ? cube::testing::Value::On
                                                                               : cube::testing::Value::Off);
  std::ostringstream out, err;
  EspressoRun run{out, err};
  reset_statistics(run);
  cube::testing::init_space(run.ctx, kInputs, 1);
  cube::Family F, D;
  cube::testing::function_covers(run.ctx, fn, F, D);
  cube::Family R = cube::testing::off_set(run.ctx, fn);
  ASSERT_TRUE(is_isolated_minterm_cover(run.ctx.cube, *F, *D));
  ASSERT_GE(F->count, kIsolatedMintermMinCubes);
  cube::Family Fold = cube::sf_duplicate(run.ctx, *F);
  cube::Family result = espresso_minimize(run, std::move(F), *D, *R);
  EXPECT_EQ(result->count, 1 << (kInputs - 1));
  EXPECT_TRUE(cube::testing::equivalent(run.ctx.cube, fn, *result));
  EXPECT_TRUE(cube::testing::all_prime(run.ctx.cube, fn, *result));
  EXPECT_FALSE(verify_cover(run, *result, *Fold, *D));
  // Taken as it is: none of the loop's steps ran.
  EXPECT_EQ(run.stats.rows[kStatExpand].calls, 0);
}

}  // namespace isolated_minterms_test
}  // namespace drom::espresso
