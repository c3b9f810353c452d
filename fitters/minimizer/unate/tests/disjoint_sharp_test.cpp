// Sharp of covers, disjoint sharp products, and the cube tests of the distance family, checked
// against brute-force minterm sets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fitters/minimizer/unate/sharp.hpp"
#include "fitters/minimizer/unate/tests/unate_test_util.hpp"

namespace drom::cube {
namespace disjoint_sharp_test {

using testing::cover_from_text;
using testing::cover_text;
using testing::cube_from_text;
using testing::cube_has_minterm;
using testing::cube_text;
using testing::CubeRandom;
using testing::make_space;
using testing::minterm_count;
using testing::Minterms;
using testing::minterms_of;

// Both policies should describe the same minterm sets, though the cubes chosen may differ, so the
// random checks below compare minterms and not cube texts.
const UnatePolicy kLogic = logic_minimizer_unate_policy();
const UnatePolicy kEspresso = espresso_unate_policy(nullptr);

// Wraps the cube in a list of one, so its minterms are indexed like those of a cover and the two
// can be compared entry by entry.
Minterms minterms_of_cube(const CubeContext& ctx, const Word* c) {
  return testing::minterms_of_cubes(ctx, {c});
}

// a and not b, minterm by minterm.
Minterms difference(const Minterms& a, const Minterms& b) {
  // Takes its length from a, so b must come from the same space. The result holds exactly 0 or 1,
  // which lets whole vectors be compared with ==.
  Minterms r(a.size(), 0);
  for (std::size_t m = 0; m < a.size(); ++m) r[m] = static_cast<char>(a[m] != 0 && b[m] == 0);
  return r;
}

::testing::AssertionResult pairwise_disjoint(const CubeContext& ctx, const SetFamily& f) {
  // Two cubes at distance zero share a minterm. The pairs run over i < j, so a cube is not tested
  // against itself, and a family of no cubes or one cube passes. The first meeting pair is
  // reported by its texts.
  for (int i = 0; i < f.count; ++i)
    for (int j = i + 1; j < f.count; ++j)
      if (cube_distance_is_zero(ctx.cube, f.set_at(i), f.set_at(j)))
        return ::testing::AssertionFailure()
               << cube_text(ctx, f.set_at(i)) << " meets " << cube_text(ctx, f.set_at(j));
  return ::testing::AssertionSuccess();
}

TEST(CubeCalculusEdges, TableOfSmallCases) {
  CubeContext ctx;
  make_space(ctx, 2, 0);
  // Returns a buffer by value. Its data() is used within the same full expression, while the
  // temporary is still alive; a pointer kept beyond that would dangle.
  auto c = [&](const char* t) { return cube_from_text(ctx, t); };
  struct DistanceCase {
    const char* a;
    const char* b;
    int up_to_two;
  };
  // 00 and 11 conflict in both variables, 0- and 1- in the first one, and 0- and -1 meet in 01.
  for (const DistanceCase& d : std::vector<DistanceCase>{{"00", "11", 2}, {"0-", "1-", 1}, {"0-", "-1", 0}})
    EXPECT_EQ(cube_distance_up_to_two(ctx.cube, c(d.a).data(), c(d.b).data()), d.up_to_two)
        << d.a << " " << d.b;

  struct ConsensusCase {
    const char* a;
    const char* b;
    bool at_most_one;
    const char* result;
  };
  // A conflicting variable takes the union of both cubes and the others their intersection. For 1-
  // and 00, variable 0 becomes - and variable 1 becomes 0, giving -0. Without a conflict the
  // result is the plain intersection, as for 01 and 0-.
  for (const ConsensusCase& k : std::vector<ConsensusCase>{{"0-", "1-", true, "--"},
                                                           {"00", "11", false, "--"},
                                                           {"01", "0-", true, "01"},
                                                           {"1-", "00", true, "-0"}}) {
    // A new, empty buffer for each case, so the text checked below comes from this call even when
    // it returns false: 00 and 11 conflict twice and still leave -- behind.
    PartSetBuffer r = set_new(ctx.cube.size);
    EXPECT_EQ(cube_consensus(ctx.cube, r.data(), c(k.a).data(), c(k.b).data()), k.at_most_one)
        << k.a << " " << k.b;
    EXPECT_EQ(cube_text(ctx, r.data()), k.result) << k.a << " " << k.b;
  }

  for (auto [text, var] :
       std::vector<std::pair<const char*, int>>{{"--", -1}, {"-0", 1}, {"00", -1}, {"1-", 0}})
    EXPECT_EQ(cube_single_conflict_var(ctx.cube, c(text).data()), var) << text;

  // Plain sharp widens each result cube as far as it goes, so 1- and -1 overlap in 11. The
  // disjoint form below keeps variable 0 at 0 in its second cube and returns 01 instead.
  EXPECT_EQ(cover_text(ctx, *cube_sharp_cube(ctx, c("--").data(), c("00").data())),
            (std::vector<std::string>{"1-", "-1"}));
  EXPECT_EQ(cover_text(ctx, *cube_disjoint_sharp_cube(ctx, c("--").data(), c("00").data())),
            (std::vector<std::string>{"1-", "01"}));
  // The operands do not meet, so the first one comes back whole and is not cut up.
  EXPECT_EQ(cover_text(ctx, *cube_disjoint_sharp_cube(ctx, c("0-").data(), c("1-").data())),
            (std::vector<std::string>{"0-"}));
  // With nothing to subtract, a cube is returned as it is, and a cover without cubes stays without
  // cubes.
  Family none = sf_create(ctx, 0, ctx.cube.size);
  EXPECT_EQ(cover_text(ctx, *cube_sharp_cover(ctx, kEspresso, c("0-").data(), *none)),
            std::vector<std::string>{"0-"});
  EXPECT_EQ(cover_text(ctx, *cube_disjoint_sharp_cover(ctx, c("0-").data(), *none)),
            std::vector<std::string>{"0-"});
  EXPECT_EQ(cover_make_disjoint(ctx, *none)->count, 0);
  EXPECT_EQ(cover_sharp(ctx, kEspresso, *none, *none)->count, 0);
}

TEST(CubesShareVariable, ThreeOperandFormJoinsTheThirdCube) {
  CubeContext ctx;
  make_space(ctx, 2, 3);
  auto c = [&](const char* t) { return cube_from_text(ctx, t); };
  // An empty third cube fills no variable, so the test depends on the first two cubes alone.
  PartSetBuffer nothing = set_new(ctx.cube.size);
  PartSetBuffer var0_one = set_new(ctx.cube.size);
  // Part 1 is value 1 of variable 0. Joined to 0- it makes that variable full, which is enough to
  // end the sharing even though 1- stays restricted.
  set_insert_part(var0_one.data(), 1);
  // 0- and 1- share variable 0 unless the third cube fills it in one of them.
  EXPECT_TRUE(cubes_share_variable(ctx.cube, c("0-").data(), c("1-").data(), nothing.data()));
  EXPECT_FALSE(cubes_share_variable(ctx.cube, c("0-").data(), c("1-").data(), var0_one.data()));
  EXPECT_TRUE(cubes_share_variable(ctx.cube, c("-- 100").data(), c("-- 010").data(), nothing.data()));
  // 100 joined with 011 is full, while 010 joined with 011 is still 011. One full side is enough
  // for false.
  EXPECT_FALSE(cubes_share_variable(ctx.cube, c("-- 100").data(), c("-- 010").data(), c("-- 011").data()));
}

// Whether variable v of c is full, by parts.
bool var_full(const CubeStructure& cs, const Word* c, int v) {
  // last_part is inclusive, hence the <=. Going through the parts one at a time makes no use of
  // word layout, so this can serve as the reference for the word-wise tests.
  for (int p = cs.first_part[static_cast<std::size_t>(v)]; p <= cs.last_part[static_cast<std::size_t>(v)];
       ++p)
    if (!set_has_part(c, p)) return false;
  return true;
}

TEST(CubeTests, WordWiseTestsAgreeWithPartByPartOnesOverManyWords) {
  // 40 binary variables fill three words; the last variable straddles a word boundary.
  CubeRandom random(7);
  for (int trial = 0; trial < 300; ++trial) {
    CubeContext ctx;
    // The binary count runs from 1 to 40. About half the trials have no multiple-valued variable;
    // the rest give it 2 to 16 parts.
    make_space(ctx, 1 + random.below(40), random.below(2) == 0 ? 0 : 2 + random.below(15));
    const CubeStructure& cs = ctx.cube;
    PartSetBuffer a = random.cube(ctx, 90 + random.below(11));
    PartSetBuffer b = random.cube(ctx, 90 + random.below(11));
    PartSetBuffer c = random.cube(ctx, 50);
    // These four are the reference answers, gathered variable by variable. The index in last is
    // overwritten by later variables and so is meaningful just when not_full ends at 1.
    int not_full = 0;
    int last = -1;
    bool share = false;
    int distance = 0;
    for (int v = 0; v < cs.num_vars; ++v) {
      if (!var_full(cs, a.data(), v)) {
        ++not_full;
        last = v;
      }
      PartSetBuffer ac = set_new(cs.size);
      PartSetBuffer bc = set_new(cs.size);
      // The third cube is joined to both operands before fullness is tested. A variable is shared
      // when it is still restricted on both sides after that.
      set_unite(ac.data(), a.data(), c.data());
      set_unite(bc.data(), b.data(), c.data());
      if (!var_full(cs, ac.data(), v) && !var_full(cs, bc.data(), v)) share = true;
      // A variable adds to the distance when the two cubes have no part of it in common. That
      // includes a variable which is empty in one of them.
      bool meet = false;
      for (int p = cs.first_part[static_cast<std::size_t>(v)]; p <= cs.last_part[static_cast<std::size_t>(v)];
           ++p)
        meet = meet || (set_has_part(a.data(), p) && set_has_part(b.data(), p));
      if (!meet) ++distance;
    }
    EXPECT_EQ(cube_single_conflict_var(cs, a.data()), not_full == 1 ? last : -1) << "trial " << trial;
    EXPECT_EQ(cubes_share_variable(cs, a.data(), b.data(), c.data()), share) << "trial " << trial;
    EXPECT_EQ(cube_distance(cs, a.data(), b.data()), distance) << "trial " << trial;
    // The short form stops at two, so a true distance of 5 is expected as 2.
    EXPECT_EQ(cube_distance_up_to_two(cs, a.data(), b.data()), std::min(distance, 2)) << "trial " << trial;
  }
}

// Upper limits for one group of random trials. Binary variables run from 1 to binary_max and
// multiple-valued parts from 0 to mv_max, but the cube count runs from 0 to cubes_max - 1, so a
// limit of 6 gives at most 5 cubes.
struct SpaceShape {
  int binary_max;
  int mv_max;
  int cubes_max;
  int trials;
};

class SharpFamilies : public ::testing::TestWithParam<SpaceShape> {};

TEST_P(SharpFamilies, EqualTheDifferenceAndAreDisjointWherePromised) {
  const SpaceShape shape = GetParam();
  // The seed depends on the shape, giving 105, 111 and 113 for the three instances: different
  // sequences that repeat from run to run.
  CubeRandom random(static_cast<unsigned>(101 + shape.binary_max));
  for (int trial = 0; trial < shape.trials; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    CubeContext ctx;
    make_space(ctx, 1 + random.below(shape.binary_max), random.below(shape.mv_max + 1));
    // The cube count may be 0, so empty covers are tried as well, and the code further down must
    // check count before it takes row 0.
    Family a = random.cover(ctx, random.below(shape.cubes_max), 30 + random.below(50));
    Family b = random.cover(ctx, random.below(shape.cubes_max), 30 + random.below(50));
    Minterms on_a = minterms_of(ctx, *a);
    Minterms on_b = minterms_of(ctx, *b);
    Minterms a_less_b = difference(on_a, on_b);

    // Of the operations in this test, cover_sharp is the one that takes a policy, so it runs under
    // both. The answer is compared as a set, since the policies may cut it into different cubes.
    for (const UnatePolicy* policy : {&kLogic, &kEspresso}) {
      Family s = cover_sharp(ctx, *policy, *a, *b);
      EXPECT_EQ(minterms_of(ctx, *s), a_less_b) << "cover_sharp";
    }
    // Just the minterm set is asserted for this result; pairwise disjointness is checked for the
    // operations that follow.
    Family ds = cover_disjoint_sharp(ctx, *a, *b);
    EXPECT_EQ(minterms_of(ctx, *ds), a_less_b) << "cover_disjoint_sharp";

    Family disjoint = cover_make_disjoint(ctx, *a);
    EXPECT_EQ(minterms_of(ctx, *disjoint), on_a) << "cover_make_disjoint";
    EXPECT_TRUE(pairwise_disjoint(ctx, *disjoint)) << "cover_make_disjoint";

    if (a->count > 0) {
      // Points into a, which has to stay alive and unchanged while p is in use.
      const Word* p = a->set_at(0);
      Family one = cube_disjoint_sharp_cover(ctx, p, *b);
      EXPECT_EQ(minterms_of(ctx, *one), difference(minterms_of_cube(ctx, p), on_b))
          << "cube_disjoint_sharp_cover";
      EXPECT_TRUE(pairwise_disjoint(ctx, *one)) << "cube_disjoint_sharp_cover";
      if (b->count > 0) {
        Family cube_ds = cube_disjoint_sharp_cube(ctx, p, b->set_at(0));
        Minterms expected = difference(minterms_of_cube(ctx, p), minterms_of_cube(ctx, b->set_at(0)));
        EXPECT_EQ(minterms_of(ctx, *cube_ds), expected) << "cube_disjoint_sharp_cube";
        EXPECT_TRUE(pairwise_disjoint(ctx, *cube_ds)) << "cube_disjoint_sharp_cube";
        // Compared with the same expected set as the disjoint form but without the disjointness
        // check, because plain sharp may overlap: -- less 00 gives 1- and -1.
        Family cube_s = cube_sharp_cube(ctx, p, b->set_at(0));
        EXPECT_EQ(minterms_of(ctx, *cube_s), expected) << "cube_sharp_cube";
      }
    }

    Family both = cover_intersect(ctx, *a, *b);
    Minterms expected_both(on_a.size(), 0);
    for (std::size_t m = 0; m < on_a.size(); ++m)
      expected_both[m] = static_cast<char>(on_a[m] != 0 && on_b[m] != 0);
    EXPECT_EQ(minterms_of(ctx, *both), expected_both) << "cover_intersect";
  }
}

// The number of minterms bounds the cost of the brute-force side: the second shape reaches 2^10
// times 4 and the third 2^12, both 4096. Trials go down as spaces and covers grow.
INSTANTIATE_TEST_SUITE_P(Shapes, SharpFamilies,
                         ::testing::Values(SpaceShape{4, 3, 6, 300},     // small, exhaustive in spirit
                                           SpaceShape{10, 4, 14, 40},    // larger random covers
                                           SpaceShape{12, 0, 20, 15}));  // binary only, many cubes

TEST(CubeSharpCover, TracesCombinationsBelowLevelFour) {
  CubeContext ctx;
  make_space(ctx, 5, 0);
  // A policy local to this test. Its trace callback refers to the local vector lines, so it must
  // not end up in the policies shared by the other tests.
  UnatePolicy policy = espresso_unate_policy(nullptr);
  std::vector<std::string> lines;
  policy.trace.enabled = [](TraceTopic t) { return t == TraceTopic::Sharp; };
  // The text arrives as a view and is copied into a string, so the lines can be examined after the
  // call has returned.
  policy.trace.print_text = [&](std::string_view text) { lines.emplace_back(text); };
  Family t = cover_from_text(ctx, {"1----", "-1---", "--1--", "---1-"});
  PartSetBuffer c = cube_from_text(ctx, "-----");
  // Each cube leaves one restricted variable behind: 0----, -0---, --0-- and ---0-. Combining
  // these four by intersection gives 0000-.
  Family r = cube_sharp_cover(ctx, policy, c.data(), *t);
  EXPECT_EQ(cover_text(ctx, *r), std::vector<std::string>{"0000-"});
  // Four cubes: two combinations at level 1 and the last one at level 0.
  ASSERT_EQ(lines.size(), 3u);
  // The line of level 0 comes last, since it combines the results of both level 1 steps. Its
  // numbers read as one result cube from one cube on either side.
  EXPECT_EQ(lines[2], "# SHARP[0]:    1 =    1 x    1, time = 0.00 sec\n");
  // rfind with position 0 can match just at the start, which makes this a prefix test.
  EXPECT_EQ(lines[0].rfind("# SHARP[1]: ", 0), 0u);
}

}  // namespace disjoint_sharp_test
}  // namespace drom::cube
