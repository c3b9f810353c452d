// Small benchmark PLAs minimized by the heuristic and the exact driver: the result must be
// the function of the file on its care set (by the run's own check and by an independent
// walk over every minterm), every cube prime in its inputs, and the cube count close to
// the known minimum.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "fitters/minimizer/espresso/drivers.hpp"
#include "fitters/minimizer/espresso/pla_read.hpp"
#include "fitters/minimizer/espresso/tests/bench_dir.hpp"
#include "fitters/minimizer/espresso/verify.hpp"

namespace drom::espresso {
namespace bench_quality_test {

using cube::Family;
using cube::SetFamily;
using cube::Word;

std::filesystem::path bench_dir() { return testing::bench_pla_dir(); }

// Small files only: the whole table runs in seconds in the sanitized build. Each file's
// minimum cube count is its row of the benchmark RESULTS.md.
const char* const kSmallFiles[] = {
    "lgsynth91/con1.pla",    "lgsynth91/rd53.pla",   "lgsynth91/squar5.pla", "lgsynth91/misex1.pla",
    "lgsynth91/bw.pla",      "lgsynth91/inc.pla",    "lgsynth91/5xp1.pla",   "lgsynth91/xor5.pla",
    "berkeley/dc1.pla",      "berkeley/dekoder.pla", "berkeley/wim.pla",     "berkeley/m1.pla",
    "berkeley/newcwp.pla",   "berkeley/p82.pla",     "berkeley/sqr6.pla",    "berkeley/tcheck.pla",
    "berkeley/newapla2.pla", "berkeley/newbyte.pla",
};

bool has_point(const cube::CubeStructure& cs, const Word* c, unsigned m, int o) {
  for (int v = 0; v < cs.num_binary_vars; ++v)
    if (!cube::set_has_part(c, 2 * v + static_cast<int>((m >> v) & 1u))) return false;
  return cube::set_has_part(c, cs.first_part[static_cast<std::size_t>(cs.output_var)] + o);
}

bool covers(const cube::CubeStructure& cs, const SetFamily& F, unsigned m, int o) {
  for (int i = 0; i < F.count; ++i)
    if (has_point(cs, F.set_at(i), m, o)) return true;
  return false;
}

// Every care point of the file has the same value in the result.
::testing::AssertionResult same_on_care_set(const cube::CubeStructure& cs, const SetFamily& Fold,
                                            const SetFamily& D, const SetFamily& F) {
  const int outputs = cs.part_size[static_cast<std::size_t>(cs.output_var)];
  for (unsigned m = 0; m < (1u << cs.num_binary_vars); ++m)
    for (int o = 0; o < outputs; ++o) {
      if (covers(cs, D, m, o)) continue;
      if (covers(cs, Fold, m, o) != covers(cs, F, m, o))
        return ::testing::AssertionFailure() << "minterm " << m << " output " << o << " differs";
    }
  return ::testing::AssertionSuccess();
}

// No input part of any cube can be added without covering an OFF point.
::testing::AssertionResult prime_in_inputs(const cube::CubeStructure& cs, const SetFamily& Fold,
                                           const SetFamily& D, const SetFamily& F) {
  const int outputs = cs.part_size[static_cast<std::size_t>(cs.output_var)];
  cube::PartSetBuffer raised = cube::set_new(cs.size);
  for (int i = 0; i < F.count; ++i)
    for (int part = 0; part < 2 * cs.num_binary_vars; ++part) {
      if (cube::set_has_part(F.set_at(i), part)) continue;
      cube::set_assign(raised.data(), F.set_at(i));
      cube::set_insert_part(raised.data(), part);
      bool meets_off = false;
      for (unsigned m = 0; m < (1u << cs.num_binary_vars) && !meets_off; ++m)
        for (int o = 0; o < outputs && !meets_off; ++o)
          meets_off = has_point(cs, raised.data(), m, o) && !covers(cs, Fold, m, o) && !covers(cs, D, m, o);
      if (!meets_off) return ::testing::AssertionFailure() << "cube " << i << " grows at part " << part;
    }
  return ::testing::AssertionSuccess();
}

enum class Mode { Heuristic, Exact };

// Reads the file, minimizes it, checks the result; returns its cube count (-1 when the file
// cannot be read).
int minimize_and_check(const char* file, Mode mode) {
  std::ifstream in(bench_dir() / file);
  EXPECT_TRUE(in) << "benchmark PLA not found: " << bench_dir() / file;
  if (!in) return -1;
  std::ostringstream out, err;
  EspressoRun run(out, err);
  std::unique_ptr<PlaRecord> pla;
  EXPECT_EQ(pla_read_and_setup(run, in, true, true, 3, pla), 1);
  if (!pla) return -1;
  Family Fold = cube::sf_duplicate(run.ctx, *pla->F);
  if (mode == Mode::Exact) run.settings.exact_cover_mode = true;
  pla->F = mode == Mode::Exact ? exact_minimize(run, std::move(pla->F), *pla->D, *pla->R)
                               : espresso_minimize(run, std::move(pla->F), *pla->D, *pla->R);
  const cube::CubeStructure& cs = run.ctx.cube;
  EXPECT_FALSE(verify_cover(run, *pla->F, *Fold, *pla->D)) << out.str();
  if (cs.num_binary_vars <= 16) {
    EXPECT_TRUE(same_on_care_set(cs, *Fold, *pla->D, *pla->F));
    if (cs.num_binary_vars <= 10) {
      EXPECT_TRUE(prime_in_inputs(cs, *Fold, *pla->D, *pla->F));
    }
  }
  return pla->F->count;
}

TEST(BenchQuality, SmallPlasMinimizeCloseToTheMinimum) {
  int total = 0, total_exact = 0;
  for (const char* file : kSmallFiles) {
    SCOPED_TRACE(file);
    const int minimum = testing::bench_exact_minimum(file);
    ASSERT_GT(minimum, 0) << "no recorded minimum in " << bench_dir() / "RESULTS.md";
    const int heuristic = minimize_and_check(file, Mode::Heuristic);
    if (heuristic < 0) continue;
    const int exact = minimize_and_check(file, Mode::Exact);
    std::printf("%-24s minimum %4d heuristic %4d exact driver %4d\n", file, minimum, heuristic, exact);
    EXPECT_GE(heuristic, minimum);
    EXPECT_LE(heuristic, static_cast<int>(std::ceil(minimum * 1.10)));
    EXPECT_EQ(exact, minimum);
    total += heuristic;
    total_exact += minimum;
  }
  std::printf("total heuristic %d, total minimum %d\n", total, total_exact);
  EXPECT_LE(total, static_cast<int>(std::ceil(total_exact * 1.03)));
}

// Files with many outputs, where a cube's output parts decide what blocks it: the heuristic
// result covers the function and every cube is prime in its inputs.
TEST(BenchQuality, ManyOutputResultsArePrime) {
  for (const char* file : {"lgsynth91/apex4.pla", "lgsynth91/clip.pla"}) {
    SCOPED_TRACE(file);
    const int minimum = testing::bench_exact_minimum(file);
    ASSERT_GT(minimum, 0) << "no recorded minimum in " << bench_dir() / "RESULTS.md";
    const int heuristic = minimize_and_check(file, Mode::Heuristic);
    EXPECT_GE(heuristic, minimum);
    EXPECT_LE(heuristic, static_cast<int>(std::ceil(minimum * 1.10)));
  }
}

}  // namespace bench_quality_test
}  // namespace drom::espresso
