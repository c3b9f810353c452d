/*
 * Checks how a cube space is laid out from its variable sizes, and the distance, consensus and
 * union operations that rely on this layout. The layout tests read the offsets, word positions and
 * masks that cube_structure_init leaves in the context. The operation tests share a fixture with a
 * small space of seven parts, so that each cube can be written as a short string and the result
 * followed by hand.
 */
#include "fitters/minimizer/cube/cube_space.hpp"

#include <gtest/gtest.h>

#include "fitters/minimizer/cube/cube_context.hpp"
#include "fitters/minimizer/cube/tests/cube_test_util.hpp"

namespace drom::cube {
namespace cube_space_test {

using testing::set_bits;
using testing::set_from_text;

TEST(CubeSpace, BinaryVariablesAndOneOutputVariable) {
  CubeContext ctx;
  // 17 binary inputs (parts 0..33) and a 5-part output variable (parts 34..38).
  std::vector<int> sizes(18, 0);
  sizes[17] = -5;  // counted by its magnitude
  cube_structure_init(ctx, 18, 17, sizes);
  const CubeStructure& cs = ctx.cube;
  // 17 variables of 2 parts and one of 5 make 39.
  EXPECT_EQ(cs.size, 39);
  EXPECT_EQ(cs.part_size[0], 2);
  EXPECT_EQ(cs.first_part[16], 32);
  EXPECT_EQ(cs.last_part[16], 33);
  // Word 0 is the header, so part p lies in word p / 32 + 1, and part 32 opens word 2.
  EXPECT_EQ(cs.first_word[16], 2);
  EXPECT_EQ(cs.first_part[17], 34);
  EXPECT_EQ(cs.last_part[17], 38);
  EXPECT_EQ(cs.first_word[17], 2);
  EXPECT_EQ(cs.last_word[17], 2);
  EXPECT_EQ(cs.first_word[15], 1);
  EXPECT_EQ(cs.last_word[15], 1);
  EXPECT_EQ(set_data_words(cs.full_set.data()), 2);
  EXPECT_EQ(cs.full_set[1], 0xFFFFFFFFu);
  // Word 2 holds the 7 parts 32 to 38. The bits above them must stay clear, or comparisons of
  // whole words would see parts that do not exist.
  EXPECT_EQ(cs.full_set[2], 0x7Fu);
  EXPECT_EQ(cs.binary_mask[1], 0xFFFFFFFFu);
  EXPECT_EQ(cs.binary_mask[2], 0x3u);
  EXPECT_EQ(cs.mv_mask[1], 0u);
  // Parts 34 to 38 are bits 2 to 6 of word 2; bits 0 and 1 belong to binary variable 16.
  EXPECT_EQ(cs.mv_mask[2], 0x7Cu);
  EXPECT_EQ(cs.var_mask[17][2], 0x7Cu);
  EXPECT_EQ(cs.var_mask[3][1], 0xC0u);
  EXPECT_EQ(cs.inword, 2);
  // One bit for each binary variable in the last binary word: only variable 16 reaches word 2.
  EXPECT_EQ(cs.inmask, 0x1u);
  EXPECT_EQ(cs.is_mv[16], 0);
  EXPECT_EQ(cs.is_mv[17], 1);
  EXPECT_EQ(cs.num_mv_vars, 1);
  EXPECT_EQ(cs.output_var, 17);
  EXPECT_TRUE(set_is_empty(cs.empty_set.data()));
  for (const auto& t : cs.temp) EXPECT_EQ(static_cast<int>(t.size()), 3);
  EXPECT_EQ(ctx.counters.part_zeros.size(), 39u);
  EXPECT_EQ(ctx.counters.var_zeros.size(), 18u);
  cube_structure_free(ctx);
  EXPECT_FALSE(ctx.cube.built());
}

TEST(CubeSpace, NoBinaryVariables) {
  CubeContext ctx;
  int sizes[] = {3, 4};
  cube_structure_init(ctx, 2, 0, sizes);
  // -1 means that no word holds binary parts, so it must be tested before it is used as an index.
  EXPECT_EQ(ctx.cube.inword, -1);
  EXPECT_EQ(ctx.cube.inmask, 0u);
  EXPECT_EQ(ctx.cube.output_var, 1);
  EXPECT_EQ(ctx.cube.size, 7);
}

TEST(CubeSpace, SillySizesAreFatal) {
  CubeContext ctx;
  int sizes[] = {2, 2};
  // More binary variables than variables, then a negative number of them, then three variables
  // with only two sizes.
  EXPECT_THROW(cube_structure_init(ctx, 2, 3, sizes), CubeFatal);
  EXPECT_THROW(cube_structure_init(ctx, 2, -1, sizes), CubeFatal);
  EXPECT_THROW(cube_structure_init(ctx, 3, 1, sizes), CubeFatal);
  try {
    // EXPECT_THROW checks the type alone, so the call is repeated to read the code and text of the
    // exception.
    cube_structure_init(ctx, 2, 3, sizes);
  } catch (const CubeFatal& e) {
    EXPECT_EQ(e.code(), kFatalText);
    EXPECT_EQ(e.item(), "cube size is silly, error in .i/.o or .mv");
  }
}

// Two binary variables and a 3-part variable: parts a0 a1 | b0 b1 | o0 o1 o2.
class Distance : public ::testing::Test {
 protected:
  void SetUp() override {
    int sizes[] = {2, 2, 3};
    cube_structure_init(ctx, 3, 2, sizes);
  }
  CubeContext ctx;
};

TEST_F(Distance, CountsDisjointVariables) {
  // The distance is the number of variables in which the cubes have no common part. For 1011100
  // and 1010011 only the last one counts, as 100 and 011 are disjoint.
  struct Case {
    const char* a;
    const char* b;
    int distance;
  } cases[] = {{"1010100", "1010100", 0}, {"1010100", "0110100", 1}, {"1010100", "0101100", 2},
               {"1010100", "0101010", 3}, {"1111111", "1010001", 0}, {"1011100", "1010011", 1}};
  const CubeStructure& cs = ctx.cube;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " " + c.b);
    auto a = set_from_text(c.a);
    auto b = set_from_text(c.b);
    EXPECT_EQ(cube_distance(cs, a.data(), b.data()), c.distance);
    // This variant stops at 2, so the case with distance 3 gives 2.
    EXPECT_EQ(cube_distance_up_to_two(cs, a.data(), b.data()), std::min(c.distance, 2));
    EXPECT_EQ(cube_distance_is_zero(cs, a.data(), b.data()), c.distance == 0);
  }
}

TEST_F(Distance, ConsensusForceLowerAndShareVariable) {
  const CubeStructure& cs = ctx.cube;
  auto a = set_from_text("1011100");
  auto b = set_from_text("1110010");
  PartSetBuffer r = set_new(7);
  ASSERT_TRUE(cube_consensus(cs, r.data(), a.data(), b.data()));
  EXPECT_EQ(set_bits(r.data(), 7), "1010110");  // a0, b0 common; o takes both cubes' parts
  auto c = set_from_text("0101010");
  // These cubes are disjoint in two variables, the first and the last, and a consensus needs at
  // most one.
  EXPECT_FALSE(cube_consensus(cs, r.data(), a.data(), c.data()));
  // r may be one of the operands.
  ASSERT_TRUE(cube_consensus(cs, a.data(), a.data(), b.data()));
  EXPECT_EQ(set_bits(a.data(), 7), "1010110");

  PartSetBuffer lower = set_new(7);
  auto x = set_from_text("1011100");
  // Keeps the parts of x in the variables where the two cubes are disjoint and clears the rest;
  // they meet in b, which becomes 00.
  cube_force_lower(cs, lower.data(), x.data(), c.data());
  EXPECT_EQ(set_bits(lower.data(), 7), "1000100");  // variables a and o are disjoint

  EXPECT_TRUE(cubes_union_is_full(cs, set_from_text("1111100").data(), set_from_text("0000011").data()));
  // Part 5 is in neither cube.
  EXPECT_FALSE(cubes_union_is_full(cs, set_from_text("1111100").data(), set_from_text("0000001").data()));
  EXPECT_TRUE(cubes_share_variable(cs, set_from_text("1011111").data(), set_from_text("1011111").data()));
  // A shared variable is one in which both cubes lack a part. Here the first lacks one in a and
  // the second in b, so there is none.
  EXPECT_FALSE(cubes_share_variable(cs, set_from_text("1011111").data(), set_from_text("1110111").data()));
  EXPECT_TRUE(cubes_share_variable(cs, set_from_text("1111100").data(), set_from_text("1111011").data()));
}

}  // namespace cube_space_test
}  // namespace drom::cube
