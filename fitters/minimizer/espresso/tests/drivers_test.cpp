// The heuristic and the exact minimization on random functions, checked point by point,
// and the settings that steer them.
#include "fitters/minimizer/espresso/drivers.hpp"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "fitters/minimizer/espresso/statistics.hpp"
#include "fitters/minimizer/espresso/verify.hpp"
#include "fitters/minimizer/steps/tests/brute_force.hpp"

namespace drom::espresso {
namespace drivers_test {

using cube::Family;
using cube::testing::Function;

// The percentages set how densely a random function is filled with ON and DC points; rounds is how
// many functions are drawn for the shape.
struct Shape {
  int inputs, outputs, on_percent, dc_percent, rounds;
};

// Larger shapes get fewer rounds because the results are checked point by point. The last two are
// the extremes: a function that is ON everywhere, and one with no ON points but some DC points.
const Shape kShapes[] = {{3, 1, 40, 20, 6}, {4, 2, 35, 15, 6}, {5, 3, 45, 10, 5}, {6, 4, 30, 20, 4},
                         {7, 2, 45, 25, 3}, {8, 5, 30, 10, 2}, {4, 1, 100, 0, 1}, {5, 2, 0, 30, 1}};

// A run with a cube space for fn, the ON-set (merged or per point), DC-set and OFF-set.
struct Case {
  // The declaration order matters: run is constructed with the two streams, so they must exist
  // first, and the covers come last, so they are destroyed before the run whose context made them.
  std::ostringstream out, err;
  EspressoRun run{out, err};
  Family F, D, R;

  // The space has to be set up before any cover is built in it. The counters are reset first,
  // because some tests expect exact call counts per step.
  Case(const Function& fn, bool merged) {
    reset_statistics(run);
    cube::testing::init_space(run.ctx, fn.inputs, fn.outputs);
    cube::testing::function_covers(run.ctx, fn, F, D);
    if (merged) {
      // The per-point ON-set goes back to the context before F takes the merged one; D is kept,
      // since merging changes only how the ON-set is written.
      cube::sf_release(run.ctx, std::move(F));
      F = cube::testing::merged_on_set(run.ctx, fn);
    }
    R = cube::testing::off_set(run.ctx, fn);
  }
};

// Calls body once per random function with a fresh Case, so body may move the covers out and
// change settings without affecting later rounds. Even rounds start from the per-point ON-set and
// odd ones from the merged one; a shape with a single round is thus only tried per point.
template <class Body>
void for_random_functions(unsigned seed, Body body) {
  // One generator serves all shapes and rounds, so a failing round is reproduced by running the
  // loop from its start, not by seeding for that round alone.
  std::mt19937 rng(seed);
  for (const Shape& shape : kShapes)
    for (int round = 0; round < shape.rounds; ++round) {
      SCOPED_TRACE(::testing::Message() << shape.inputs << "x" << shape.outputs << " round " << round);
      Function fn = cube::testing::random_function(rng, shape.inputs, shape.outputs, shape.on_percent,
                                                   shape.dc_percent);
      Case c(fn, round % 2 == 1);
      body(c, fn);
    }
}

// Every result: the function on the care set, every cube prime in its inputs (the sparse
// step lowers output parts on purpose), no more cubes than the input, and the own check
// agrees.
void expect_good_result(Case& c, const Function& fn, const cube::SetFamily& result, int input_cubes) {
  const cube::CubeStructure& cs = c.run.ctx.cube;
  EXPECT_TRUE(cube::testing::equivalent(cs, fn, result));
  EXPECT_TRUE(cube::testing::all_prime(cs, fn, result, true));
  EXPECT_LE(result.count, input_cubes);
}

TEST(EspressoMinimize, RandomFunctionsStayEquivalentPrimeAndNoLarger) {
  for_random_functions(31, [](Case& c, const Function& fn) {
    // espresso_minimize takes ownership of F, so the copy is made first; it supplies both the cube
    // count and the reference cover for verify_cover, which returns false when the covers agree.
    Family old = cube::sf_duplicate(c.run.ctx, *c.F);
    Family result = espresso_minimize(c.run, std::move(c.F), *c.D, *c.R);
    expect_good_result(c, fn, *result, old->count);
    EXPECT_FALSE(verify_cover(c.run, *result, *old, *c.D));
  });
}

// The settings that change the loop, each alone.
TEST(EspressoMinimize, EverySettingKeepsTheFunction) {
  // field is a pointer to member, which lets one loop flip a different flag each time. Every
  // function gets a new run, so the flags never add up.
  struct Setting {
    const char* name;
    bool EspressoSettings::*field;
    bool value;
  };
  const Setting settings[] = {{"ness", &EspressoSettings::extract_essentials, false},
                              {"nunwrap", &EspressoSettings::unravel_outputs, false},
                              {"fast", &EspressoSettings::fast_expand, true},
                              {"onset", &EspressoSettings::simplify_onset, true},
                              {"strong", &EspressoSettings::strong_gasp, true},
                              {"nirr", &EspressoSettings::repeat_sparse, false}};
  for (const Setting& s : settings) {
    SCOPED_TRACE(s.name);
    for_random_functions(32, [&](Case& c, const Function& fn) {
      c.run.settings.*s.field = s.value;
      // Read before the call, because c.F is moved from afterwards.
      const int before = c.F->count;
      Family result = espresso_minimize(c.run, std::move(c.F), *c.D, *c.R);
      expect_good_result(c, fn, *result, before);
    });
  }
}

// Uses the step counters as evidence of the path taken: one call each for expand and irredundant,
// and none for reduce or essentials, on every shape including the one without ON points.
TEST(EspressoMinimize, FastRunsOneExpandAndIrredundantWithoutReduce) {
  for_random_functions(33, [](Case& c, const Function&) {
    c.run.settings.fast_expand = true;
    Family result = espresso_minimize(c.run, std::move(c.F), *c.D, *c.R);
    EXPECT_EQ(c.run.stats.rows[kStatReduce].calls, 0);
    EXPECT_EQ(c.run.stats.rows[kStatEssen].calls, 0);
    EXPECT_EQ(c.run.stats.rows[kStatExpand].calls, 1);
    EXPECT_EQ(c.run.stats.rows[kStatIrred].calls, 1);
  });
}

TEST(EspressoMinimize, SingleOutputNeverUnravels) {
  std::mt19937 rng(34);
  for (int round = 0; round < 4; ++round) {
    Function fn = cube::testing::random_function(rng, 5, 1, 40, 10);
    Case c(fn, true);
    // Without the trace the search for SETUP below would succeed on empty output and prove
    // nothing.
    c.run.settings.trace_mode = true;
    Family result = espresso_minimize(c.run, std::move(c.F), *c.D, *c.R);
    EXPECT_EQ(c.out.str().find("SETUP"), std::string::npos);
    // Skipping the step for one output must not be done by leaving the caller's setting switched
    // off.
    EXPECT_TRUE(c.run.settings.unravel_outputs);
  }
}

TEST(EspressoMinimize, TraceNamesTheSteps) {
  std::mt19937 rng(35);
  Function fn = cube::testing::random_function(rng, 5, 3, 40, 10);
  Case c(fn, true);
  c.run.settings.trace_mode = true;
  Family result = espresso_minimize(c.run, std::move(c.F), *c.D, *c.R);
  const std::string text = c.out.str();
  // The strings with a cost end at c= and those for IRRED and REDUCE end before the time, so the
  // figures that follow are not fixed by the test.
  for (const char* line : {"# EXPAND     \tTime was 0.00 sec, cost is c=", "# IRRED      \tTime was",
                           "# REDUCE     \tTime was", "# ADJUST     \tCost is c="})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
}

TEST(ExactMinimize, RandomFunctionsStayEquivalentAndPrime) {
  for_random_functions(36, [](Case& c, const Function& fn) {
    c.run.settings.exact_cover_mode = true;
    Family result = exact_minimize(c.run, std::move(c.F), *c.D, *c.R);
    EXPECT_TRUE(cube::testing::equivalent(c.run.ctx.cube, fn, *result));
    EXPECT_TRUE(cube::testing::all_prime(c.run.ctx.cube, fn, *result, true));
    EXPECT_TRUE(c.run.settings.exact_cover_mode);
  });
}

// Both drivers get the same ON-set, so the second copy must be taken before the exact run consumes
// the first. D and R are only lent and serve both calls.
TEST(ExactMinimize, NeverWorseThanTheHeuristicOnSmallFunctions) {
  for_random_functions(37, [](Case& c, const Function&) {
    Family F2 = cube::sf_duplicate(c.run.ctx, *c.F);
    c.run.settings.exact_cover_mode = true;
    Family exact = exact_minimize(c.run, std::move(c.F), *c.D, *c.R);
    Family heuristic = espresso_minimize(c.run, std::move(F2), *c.D, *c.R);
    EXPECT_LE(exact->count, heuristic->count);
  });
}

TEST(ExactMinimize, RestoresTheSettingsItChanges) {
  std::mt19937 rng(38);
  Function fn = cube::testing::random_function(rng, 4, 2, 40, 10);
  Case c(fn, false);
  // A nonzero flag is chosen so that a driver which simply cleared the flags on return, instead of
  // restoring them, would be noticed.
  c.run.settings.debug_flags = debug::kExpand;
  c.run.settings.exact_cover_mode = true;
  Family result = exact_minimize(c.run, std::move(c.F), *c.D, *c.R);
  EXPECT_EQ(c.run.settings.debug_flags, debug::kExpand);
  EXPECT_TRUE(c.run.settings.exact_cover_mode);
  EXPECT_FALSE(c.run.settings.write_prime_files);
  // Shows that the exact path really generated primes, and did so once; the count starts from the
  // reset in Case.
  EXPECT_EQ(c.run.stats.rows[kStatPrimes].calls, 1);
}

}  // namespace drivers_test
}  // namespace drom::espresso
