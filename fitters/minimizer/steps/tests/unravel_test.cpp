// Unravelling over the output variable.
#include "fitters/minimizer/steps/unravel.hpp"

#include <gtest/gtest.h>

#include "brute_force.hpp"

namespace drom::cube {
namespace unravel_test {

// Splits known cubes from a start variable on and compares the results, by position, with cubes
// written as text. Order is part of the contract: the first split variable varies slowest, and the
// cubes of one input cube come before those of the next.
TEST(Unravel, ThreeOutputPartsGiveThreeCubesInPartOrder) {
  CubeContext ctx(testing::throwing_policy());
  testing::init_space(ctx, 2, 3);
  PartSetBuffer c = testing::cube_from_text(ctx.cube, "1-", "111");
  Family u = unravel_cube(ctx, c.data(), 2);
  ASSERT_EQ(u->count, 3);
  const char* outs[] = {"100", "010", "001"};
  for (int i = 0; i < 3; ++i)
    EXPECT_TRUE(set_equals(u->set_at(i), testing::cube_from_text(ctx.cube, "1-", outs[i]).data())) << i;
}

TEST(Unravel, InputVariablesFromStartAreSplitToo) {
  CubeContext ctx(testing::throwing_policy());
  testing::init_space(ctx, 2, 2);
  // With start 1, variable 0 keeps its '-' in the first cube. The second cube has one part in each
  // variable of the range and comes through unchanged.
  Family f = testing::family_of(ctx, {{"--", "11"}, {"10", "01"}});
  Family u = unravel(ctx, std::move(f), 1);
  // first cube: variable 1 (2 parts) x outputs (2 parts) = 4 cubes, then the second cube.
  ASSERT_EQ(u->count, 5);
  const std::pair<const char*, const char*> expect[] = {
      {"-0", "10"}, {"-0", "01"}, {"-1", "10"}, {"-1", "01"}, {"10", "01"}};
  for (int i = 0; i < 5; ++i)
    EXPECT_TRUE(
        set_equals(u->set_at(i), testing::cube_from_text(ctx.cube, expect[i].first, expect[i].second).data()))
        << i << " " << set_to_text(u->set_at(i));
}

TEST(Unravel, ExpansionAboveTheLimitIsFatal1008) {
  int seen = 0;
  CubeContext ctx(testing::recording_fatal_policy(seen));
  // The product is still below the limit at 2^23 = 8,388,608 and passes it with the last input
  // variable.
  testing::init_space(ctx, 24, 1);
  // 2^24 > ten million, from a single full cube.
  EXPECT_THROW(unravel_cube(ctx, ctx.cube.full_set.data(), 0), CubeFatal);
  EXPECT_EQ(seen, kFatalUnravelLimit);
}

}  // namespace unravel_test
}  // namespace drom::cube
