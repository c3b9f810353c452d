// The sparse reduction: output parts removed where the other cubes hold them, inputs raised
// again, the function kept; the stop rules and the cubes left without an output.
#include <gtest/gtest.h>

#include "expand_fixture.hpp"
#include "fitters/minimizer/espresso/expand_steps.hpp"
#include "fitters/minimizer/espresso/irredundant_steps.hpp"
#include "fitters/minimizer/espresso/sparse_steps.hpp"

namespace drom::espresso {
namespace sparse_test {

using namespace testing;

int output_parts(const cube::CubeStructure& cs, const SetFamily& F) {
  int n = 0;
  const int v = cs.num_vars - 1;
  for (int i = 0; i < F.count; ++i) n += cube::set_count_common_bits(F.set_at(i), cs.var_mask_set(v));
  return n;
}

TEST(EspressoSparse, KeepsTheFunctionWithFewerOutputParts) {
  for_small_functions(71, 5, [](StepRun& sr, const Function& fn, Family& F, Family& D, Family& R) {
    F = expand_cover(sr.r(), std::move(F), *R, false);
    F = irredundant_cover(sr.r(), std::move(F), *D);
    const int cubes = F->count;
    const int outs = output_parts(sr.cs(), *F);
    F = make_sparse(sr.r(), std::move(F), *D, *R);
    EXPECT_TRUE(keeps_function(sr.cs(), fn, *F));
    EXPECT_TRUE(cube::testing::all_prime(sr.cs(), fn, *F, true));
    EXPECT_LE(F->count, cubes);
    EXPECT_LE(output_parts(sr.cs(), *F), outs);
  });
}

TEST(EspressoSparse, RemovesAnOutputPartOthersHold) {
  // 0- drives both outputs. Its points of output 1 are held by 00 (output 1) and -1 (both
  // outputs), so its output-1 part goes; its point 00 of output 0 is its own.
  StepRun sr(2, 2);
  Family F = sr.cover({{"0-", "11"}, {"-1", "11"}, {"00", "01"}});
  Family D = sr.cover({});
  F = reduce_output_parts(sr.r(), std::move(F), *D);
  EXPECT_EQ(texts_of(sr.cs(), *F), (std::vector<std::string>{"0- 10", "-1 11", "00 01"}));
}

TEST(EspressoSparse, CubeWithoutOutputLeaves) {
  StepRun sr(2, 1);
  Family F = sr.cover({{"0-", "1"}, {"00", "1"}});
  Family D = sr.cover({});
  F = reduce_output_parts(sr.r(), std::move(F), *D);
  EXPECT_EQ(texts_of(sr.cs(), *F), std::vector<std::string>{"0- 1"});
}

TEST(EspressoSparse, SymbolicInputFullInTheVariableKeepsItsParts) {
  // One binary input, a 3-valued input, one output; two identical cubes full in the
  // 3-valued variable. In that variable the redundant twin keeps its parts (it is full
  // there); in the output variable it loses its only part and leaves the cover.
  std::ostringstream out, err;
  EspressoRun run(out, err);
  const int sizes[] = {2, 3, 1};
  cube::cube_structure_init(run.ctx, 3, 1, sizes);
  const cube::CubeStructure& cs = run.ctx.cube;
  ASSERT_EQ(cs.is_mv[1], 1);
  Family F = cube::sf_create(run.ctx, 2, cs.size);
  for (int k = 0; k < 2; ++k) cube::sf_add_set(run.ctx, F, cs.full_set.data());
  Family D = cube::sf_create(run.ctx, 0, cs.size);
  F = reduce_output_parts(run, std::move(F), *D);
  ASSERT_EQ(F->count, 1);
  EXPECT_TRUE(cube::set_equals(F->set_at(0), cs.full_set.data()));
}

TEST(EspressoSparse, StopsWhenTheCostStaysAndRunsOnceWithoutRepeat) {
  struct Case {
    bool repeat;
    std::vector<std::pair<std::string, std::string>> cover;
    long max_mv, max_raise;
  };
  const Case cases[] = {
      // Every output part needed: one MV_REDUCE, cost unchanged, no RAISE_IN.
      {true, {{"0-", "10"}, {"1-", "01"}}, 1, 0},
      {false, {{"0-", "11"}, {"-1", "11"}, {"00", "01"}}, 1, 1},
  };
  for (const Case& c : cases) {
    StepRun sr(2, 2);
    sr.r().settings.repeat_sparse = c.repeat;
    Family F = sr.cover(c.cover);
    Family D = sr.cover({});
    Family R = sr.cover({});
    F = make_sparse(sr.r(), std::move(F), *D, *R);
    EXPECT_GE(sr.r().stats.rows[kStatMvReduce].calls, 1);
    EXPECT_LE(sr.r().stats.rows[kStatMvReduce].calls, c.max_mv);
    EXPECT_LE(sr.r().stats.rows[kStatRaiseIn].calls, c.max_raise);
  }
}

}  // namespace sparse_test
}  // namespace drom::espresso
