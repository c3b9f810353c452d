// The shared cube routines as the Espresso run uses them: its policy (with its unate
// complement) against brute force, and the debug printing under the run's debug bits.
#include "fitters/minimizer/espresso/cover_ops.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "fitters/minimizer/unate/complement.hpp"
#include "fitters/minimizer/unate/sharp.hpp"
#include "fitters/minimizer/unate/simplify.hpp"
#include "fitters/minimizer/unate/tautology.hpp"
#include "fitters/minimizer/unate/tests/unate_test_util.hpp"
#include "mincov_test_util.hpp"

namespace drom::espresso {
namespace cover_ops_test {

using cube::Family;
using cube::testing::cover_from_text;
using cube::testing::CubeRandom;
using cube::testing::make_space;
using cube::testing::Minterms;
using cube::testing::minterms_of;

using RunFixture = testing::CapturedRun;

// Gives exactly 0 or 1 for each point, so the result can be compared with == against minterms_of;
// {0, 1, 1} becomes {1, 0, 0}.
Minterms inverted(const Minterms& a) {
  Minterms r(a.size(), 0);
  for (std::size_t m = 0; m < a.size(); ++m) r[m] = static_cast<char>(a[m] == 0);
  return r;
}

TEST(RunPolicy, ComplementSimplifyAndTautologyAgreeWithBruteForce) {
  CubeRandom random(2024);
  for (int trial = 0; trial < 200; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    RunFixture f;
    cube::CubeContext& ctx = f.run.ctx;
    const cube::UnatePolicy& policy = f.run.min.unate;
    // The added 1 keeps at least one input even when the draw is 0. The number of cubes has no
    // such floor, so an empty cover is a legal trial.
    make_space(ctx, 1 + random.below(9), random.below(5));
    Family a = random.cover(ctx, random.below(18), 20 + random.below(70));
    Minterms on = minterms_of(ctx, *a);
    Family c = cube::complement_cover(ctx, policy, cube::cube_list_from_cover(ctx, *a));
    EXPECT_EQ(minterms_of(ctx, *c), inverted(on));
    // Every call gets a list freshly built from the same cover, so no check depends on what an
    // earlier routine did to its list.
    cube::SimplifiedComplement both =
        cube::simplified_complement(ctx, policy, cube::cube_list_from_cover(ctx, *a));
    EXPECT_EQ(minterms_of(ctx, *both.cover), on);
    // Simplification may leave the cover as it is but must never add cubes; the point sets alone
    // would not show such growth.
    EXPECT_LE(both.cover->count, a->count);
    EXPECT_EQ(minterms_of(ctx, *both.complement), inverted(on));
    // True when no point of the brute-force map is 0, that is, when the cover contains the whole
    // space.
    bool full = std::find(on.begin(), on.end(), 0) == on.end();
    EXPECT_EQ(cube::tautology_check(ctx, policy, cube::cube_list_from_cover(ctx, *a)), full);
    // The cover with its complement is always a tautology.
    EXPECT_TRUE(cube::tautology_check(ctx, policy, cube::cube_list_from_two_covers(ctx, *a, *c)));
  }
}

TEST(RunPolicy, EdgeCasesOfTheComplementAndTautology) {
  RunFixture f;
  cube::CubeContext& ctx = f.run.ctx;
  const cube::UnatePolicy& policy = f.run.min.unate;
  make_space(ctx, 2, 0);
  // Sorts the resulting cubes, so the expectations fix which cubes come back but not the order in
  // which the recursion emits them.
  auto complement = [&](std::vector<std::string> cubes) {
    Family a = cover_from_text(ctx, cubes);
    auto text = cube::testing::cover_text(
        ctx, *cube::complement_cover(ctx, policy, cube::cube_list_from_cover(ctx, *a)));
    std::sort(text.begin(), text.end());
    return text;
  };
  // The two extremes: an empty cover complements to the single full cube, and a cover holding the
  // full cube complements to nothing, whatever other cubes stand beside it.
  EXPECT_EQ(complement({}), std::vector<std::string>{"--"});
  EXPECT_EQ(complement({"0-", "--"}), std::vector<std::string>{});
  EXPECT_EQ(complement({"0-"}), std::vector<std::string>{"1-"});
  EXPECT_EQ(complement({"00", "11"}), (std::vector<std::string>{"01", "10"}));
  auto taut = [&](std::vector<std::string> cubes) {
    Family a = cover_from_text(ctx, cubes);
    return cube::tautology_check(ctx, policy, cube::cube_list_from_cover(ctx, *a));
  };
  // 0- and 1- together fill all four points. 0- and -1 leave 10 uncovered, so the answer must be
  // false although each variable is used.
  EXPECT_TRUE(taut({"0-", "1-"}));
  EXPECT_FALSE(taut({"0-", "-1"}));
}

TEST(UnateTraceOfTheRun, FollowsTheDebugBits) {
  RunFixture f;
  cube::CubeContext& ctx = f.run.ctx;
  attach_unate_trace(f.run, f.run.min.unate);
  make_space(ctx, 2, 0);
  Family a = cover_from_text(ctx, {"00", "11"});
  cube::complement_cover(ctx, f.run.min.unate, cube::cube_list_from_cover(ctx, *a));
  // An attached trace stays silent while no debug bit is set.
  EXPECT_EQ(f.out.str(), "");

  // The bit is set after the trace was attached and must still take effect, so the flags have to
  // be looked up when a routine runs, not when the trace is attached.
  f.run.settings.debug_flags = debug::kCompl;
  cube::complement_cover(ctx, f.run.min.unate, cube::cube_list_from_cover(ctx, *a));
  std::string text = f.out.str();
  EXPECT_NE(text.find("COMPLEMENT[0]"), std::string::npos) << text;
  // Both variables appear in both phases in {00, 11}, so a split is needed, and it falls on
  // variable 0. Each half then holds one cube whose complement is again one cube, hence left 1,
  // right 1 at the merge.
  EXPECT_NE(text.find("BINATE_SPLIT_SELECT: split against 0\n"), std::string::npos) << text;
  EXPECT_NE(text.find("compl_merge: left 1, right 1\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("TAUTOLOGY"), std::string::npos) << text;

  // Drops the complement's output, so the last check can only be met by text from the tautology
  // call.
  f.out.str("");
  f.run.settings.debug_flags = debug::kTaut;
  Family b = cover_from_text(ctx, {"0-", "1-"});
  cube::tautology_check(ctx, f.run.min.unate, cube::cube_list_from_cover(ctx, *b));
  EXPECT_NE(f.out.str().find("exit TAUTOLOGY[0]: TRUE\n"), std::string::npos) << f.out.str();
}

}  // namespace cover_ops_test
}  // namespace drom::espresso
