// Reduce with the Espresso rules: the function kept, every cube inside its old one, the
// flags of unchanged cubes, the alternating orders and the last gasp's reduction.
#include <gtest/gtest.h>

#include <algorithm>

#include "expand_fixture.hpp"
#include "fitters/minimizer/espresso/expand_steps.hpp"
#include "fitters/minimizer/espresso/irredundant_steps.hpp"
#include "fitters/minimizer/espresso/reduce_steps.hpp"
#include "fitters/minimizer/steps/espresso_steps.hpp"
#include "fitters/minimizer/unate/cube_list.hpp"

namespace drom::espresso {
namespace reduce_test {

using namespace testing;

// Checks the reduction step in two ways: by properties that must hold on sets of small functions,
// with a point-by-point model as the reference, and by exact results on covers of a few cubes.
// Covers are moved into each step and come back as its result, so a test that needs the old cover
// copies it first. The usual path is expand, irredundant, reduce, expand again, with D as the
// don't-care set and R as the bound for expansion. Some tests also follow state that outlives a
// call: the flags on the cubes and the order switch in the run.
bool inside_some(const SetFamily& old, const Word* c) {
  for (int i = 0; i < old.count; ++i)
    if (cube::set_is_subset(c, old.set_at(i))) return true;
  return false;
}

TEST(EspressoReduce, KeepsTheFunctionAndShrinksCubes) {
  for_small_functions(41, 5, [](StepRun& sr, const Function& fn, Family& F, Family& D, Family& R) {
    // Four-input functions run with shuffling and the rest without, so both ways of ordering the
    // cubes are exercised.
    sr.r().settings.shuffle_cubes = fn.inputs == 4;
    F = expand_cover(sr.r(), std::move(F), *R, false);
    F = irredundant_cover(sr.r(), std::move(F), *D);
    for (int pass = 0; pass < 2; ++pass) {
      // reduce_cover takes F over, so the copy must be made before the call.
      Family old = cube::sf_duplicate(sr.r().ctx, *F);
      F = reduce_cover(sr.r(), std::move(F), *D);
      EXPECT_TRUE(keeps_function(sr.cs(), fn, *F));
      // A cube whose points are all held by other cubes or by D leaves the cover, so the count may
      // fall but must not grow.
      EXPECT_LE(F->count, old->count);
      for (int i = 0; i < F->count; ++i) {
        const Word* c = F->set_at(i);
        // Cubes may leave or change places, so index i does not point to the same cube in old. The
        // check therefore accepts any old cube that contains this one.
        EXPECT_TRUE(inside_some(*old, c));
        EXPECT_TRUE(cube::set_has_flag(c, cube::kActiveFlag));
        // Only cubes that did not shrink keep kPrimeFlag.
        if (cube::set_has_flag(c, cube::kPrimeFlag)) {
          bool equal = false;
          for (int j = 0; j < old->count && !equal; ++j) equal = cube::set_equals(c, old->set_at(j));
          EXPECT_TRUE(equal);
        }
      }
      // Expanding again gives the second pass enlarged cubes to reduce, and shows that the reduced
      // cover can still grow without touching the OFF-set.
      F = expand_cover(sr.r(), std::move(F), *R, false);
      EXPECT_TRUE(keeps_function(sr.cs(), fn, *F));
    }
  });
}

// The smallest cube holding every point of c that no other cube of F and no cube of D holds
// (point by point); empty when there is none.
cube::PartSetBuffer brute_reduction(const cube::CubeStructure& cs, const Function& fn, const SetFamily& F,
                                    const SetFamily& D, int index) {
  const Word* c = F.set_at(index);
  cube::PartSetBuffer r = cube::set_new(cs.size);
  for (int m = 0; m < (1 << fn.inputs); ++m)
    for (int o = 0; o < fn.outputs; ++o) {
      if (!covers_point(cs, c, m, o)) continue;
      // The index makes the scan of F skip the cube itself, which would otherwise hold all its own
      // points. D needs no such exception.
      bool other = cube::testing::covered_by(cs, F, m, o, index) || cube::testing::covered_by(cs, D, m, o);
      if (other) continue;
      cube::PartSetBuffer pt = cube::testing::minterm_cube(cs, m, {o});
      // Uniting part sets yields the smallest cube around the points, not just the points: 00 and
      // 11 together give --. For F = {0-, -1} and index 0, point 01 is held by -1, so only 00 is
      // united and the result is 00.
      cube::set_unite(r.data(), r.data(), pt.data());
    }
  return r;
}

TEST(EspressoReduce, EachCubeReducesToTheSmallestCubeOfItsOwnPoints) {
  for_small_functions(42, 5, [](StepRun& sr, const Function& fn, Family& F, Family& D, Family& R) {
    F = expand_cover(sr.r(), std::move(F), *R, false);
    // The list is built once and F stays unchanged in the loop, so each cube is reduced against
    // the others in their unreduced form, just as brute_reduction does it.
    cube::CubeList list = cube::cube_list_from_two_covers(sr.r().ctx, *F, *D);
    for (int i = 0; i < F->count; ++i) {
      cube::PartSetBuffer got = cube::reduce_one_cube(sr.r().min, list, F->set_at(i));
      cube::PartSetBuffer want = brute_reduction(sr.cs(), fn, *F, *D, i);
      // An empty reduction may keep parts of some variables; compare only non-empty ones.
      if (cube::set_is_empty(want.data())) {
        bool some_var_empty = false;
        // A cube with no part left in some variable holds no point, whatever its other variables
        // still show. One such variable is enough to count as empty.
        for (int v = 0; v < sr.cs().num_vars; ++v)
          some_var_empty = some_var_empty || cube::sets_disjoint(got.data(), sr.cs().var_mask_set(v));
        EXPECT_TRUE(some_var_empty) << text_of(sr.cs(), F->set_at(i)) << " -> "
                                    << text_of(sr.cs(), got.data());
      } else {
        EXPECT_TRUE(cube::set_equals(got.data(), want.data()))
            << text_of(sr.cs(), F->set_at(i)) << " -> " << text_of(sr.cs(), got.data()) << ", want "
            << text_of(sr.cs(), want.data());
      }
    }
  });
}

TEST(EspressoReduce, OneCubeAgainstAnother) {
  StepRun sr(2, 1);
  // No step such as expand_cover runs before reduce_one_cube here, so the test binds the rules
  // itself.
  bind_step_rules(sr.r());
  Family F = sr.cover({{"0-", "1"}, {"-1", "1"}});
  Family D = sr.cover({});
  cube::CubeList list = cube::cube_list_from_two_covers(sr.r().ctx, *F, *D);
  cube::PartSetBuffer c = cube::reduce_one_cube(sr.r().min, list, F->set_at(0));
  // 0- holds 00 and 01. The cube -1 also holds 01, so only 00 is left.
  EXPECT_EQ(text_of(sr.cs(), c.data()), "00 1");
}

TEST(EspressoReduce, UnchangedCubeBecomesPrimeAndCoveredCubeLeaves) {
  StepRun sr(2, 1);
  Family F = sr.cover({{"0-", "1"}, {"11", "1"}});
  Family D = sr.cover({{"1-", "1"}});
  // 11 lies inside the don't-care cube 1-, so it has no point of its own and leaves. Neither 00
  // nor 01 is held elsewhere, so 0- stays whole and gets the prime flag.
  F = reduce_cover(sr.r(), std::move(F), *D);
  ASSERT_EQ(texts_of(sr.cs(), *F), std::vector<std::string>{"0- 1"});
  EXPECT_TRUE(cube::set_has_flag(F->set_at(0), cube::kPrimeFlag));
  EXPECT_TRUE(cube::set_has_flag(F->set_at(0), cube::kActiveFlag));
}

TEST(EspressoReduce, ConsecutiveCallsAlternateTheOrderUnlessShuffled) {
  StepRun sr(3, 1);
  Family D = sr.cover({});
  Family F = sr.cover({{"0--", "1"}, {"-1-", "1"}, {"--1", "1"}});
  EXPECT_TRUE(sr.r().min.reduce_by_distance);
  F = reduce_cover(sr.r(), std::move(F), *D);
  EXPECT_FALSE(sr.r().min.reduce_by_distance);
  F = reduce_cover(sr.r(), std::move(F), *D);
  EXPECT_TRUE(sr.r().min.reduce_by_distance);
  sr.r().settings.shuffle_cubes = true;
  F = reduce_cover(sr.r(), std::move(F), *D);
  // The switch was true before the shuffled call and is still true, so only unshuffled calls flip
  // it.
  EXPECT_TRUE(sr.r().min.reduce_by_distance);
}

TEST(EspressoReduce, ReduceOrderKey) {
  // Key (num_vars - distance to the largest cube) * 128 + min(parts, 127), descending: the
  // largest cube first, then the one meeting it, then the one at distance 2.
  StepRun sr(3, 1);
  // All cubes meet ---, so each distance is 0 and the part count decides. With 4 variables, the
  // output included, the keys are 4 * 128 + 7 = 519 for ---, 517 for 0-0 and 516 for both 111 and
  // 000. The tied pair is expected in its input order.
  Family F = sr.cover({{"111", "1"}, {"000", "1"}, {"0-0", "1"}, {"---", "1"}});
  F = cube::sf_sort_for_reduce(sr.r().ctx, std::move(F), true);
  EXPECT_EQ(texts_of(sr.cs(), *F), (std::vector<std::string>{"--- 1", "0-0 1", "111 1", "000 1"}));
}

TEST(EspressoReduce, GaspKeepsUnreducedCubesAndTraces) {
  StepRun sr(2, 1);
  sr.r().settings.debug_flags = debug::kGasp;
  Family F = sr.cover({{"0-", "1"}, {"-1", "1"}, {"10", "1"}});
  // All cubes start as prime, so the checks below can tell a flag that was cleared by shrinking
  // from one that was kept.
  for (int i = 0; i < F->count; ++i) cube::set_put_flag(F->set_at(i), cube::kPrimeFlag);
  Family D = sr.cover({});
  Family G = reduce_gasp(sr.r(), *F, *D);
  // Each cube against the unreduced others: 0- and -1 lose their shared point 01; 10 stays.
  ASSERT_EQ(G->count, 3);
  // The result follows the order of F. Both 0- and -1 give up point 01, so G by itself no longer
  // holds it. Unlike the result of reduce_cover, it is not a cover of the whole function.
  EXPECT_EQ(texts_of(sr.cs(), *G), (std::vector<std::string>{"00 1", "11 1", "10 1"}));
  EXPECT_FALSE(cube::set_has_flag(G->set_at(0), cube::kPrimeFlag));
  EXPECT_TRUE(cube::set_has_flag(G->set_at(2), cube::kPrimeFlag));
  EXPECT_NE(sr.out.str().find("REDUCE_GASP: 0- 1 reduced to 00 1"), std::string::npos) << sr.out.str();
}

TEST(EspressoReduce, EmptyGaspReductionIsFatal) {
  StepRun sr(2, 1);
  // The only point of 00 is held by 0- in D, so nothing remains. reduce_cover drops such a cube,
  // but reduce_gasp treats it as a fatal error.
  Family F = sr.cover({{"00", "1"}});
  Family D = sr.cover({{"0-", "1"}});
  try {
    Family G = reduce_gasp(sr.r(), *F, *D);
    FAIL() << "no fatal error";
  } catch (const EspressoFatal& e) {
    EXPECT_EQ(e.text(), "empty reduction in reduce_gasp, shouldn't happen");
  }
}

}  // namespace reduce_test
}  // namespace drom::espresso
