// The irredundant cover with the Espresso rules: the function kept and no cube left that the
// others cover, the classification flags, the report files of -e pi, the IRRED trace; and
// the essential primes checked against every prime of the function.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "expand_fixture.hpp"
#include "fitters/minimizer/espresso/expand_steps.hpp"
#include "fitters/minimizer/espresso/irredundant_steps.hpp"
#include "tests/support/scratch_dir_test.hpp"

namespace drom::espresso {
namespace irredundant_test {

using namespace testing;

std::string read_file(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(EspressoIrredundant, LeavesNoRedundantCube) {
  for_small_functions(51, 6, [](StepRun& sr, const Function& fn, Family& F, Family& D, Family& R) {
    F = expand_cover(sr.r(), std::move(F), *R, false);
    F = irredundant_cover(sr.r(), std::move(F), *D);
    EXPECT_TRUE(keeps_function(sr.cs(), fn, *F));
    EXPECT_TRUE(cube::testing::irredundant(sr.cs(), fn, *F));
  });
}

TEST(EspressoIrredundant, AllPrimesCoverReducedToAnIrredundantOne) {
  for_small_functions(52, 3, [](StepRun& sr, const Function& fn, Family&, Family& D, Family&) {
    Family P = all_primes(sr.r().ctx, fn);
    P = irredundant_cover(sr.r(), std::move(P), *D);
    EXPECT_TRUE(keeps_function(sr.cs(), fn, *P));
    EXPECT_TRUE(cube::testing::irredundant(sr.cs(), fn, *P));
  });
}

TEST(EspressoIrredundant, EssentialStayTotallyRedundantGo) {
  StepRun sr(2, 1);
  sr.r().settings.debug_flags = debug::kIrred;
  Family F = sr.cover({{"0-", "1"}, {"00", "1"}, {"-0", "1"}});
  Family D = sr.cover({});
  F = irredundant_cover(sr.r(), std::move(F), *D);
  EXPECT_EQ(texts_of(sr.cs(), *F), (std::vector<std::string>{"0- 1", "-0 1"}));
  for (int i = 0; i < F->count; ++i) EXPECT_TRUE(cube::set_has_flag(F->set_at(i), cube::kRelEssentialFlag));
  EXPECT_NE(sr.out.str().find("# IRRED: F=3, E=2, R=1, Rt=1, Rp=0, Rc=0, Final=2, Bound=2\n"),
            std::string::npos)
      << sr.out.str();
}

TEST(EspressoIrredundant, TwoIdenticalPrimesKeepOne) {
  StepRun sr(2, 1);
  sr.r().settings.debug_flags = debug::kIrred;
  Family F = sr.cover({{"0-", "1"}, {"0-", "1"}, {"-1", "1"}});
  Family D = sr.cover({});
  F = irredundant_cover(sr.r(), std::move(F), *D);
  EXPECT_EQ(F->count, 2);
  EXPECT_TRUE(
      cube::testing::equivalent(sr.cs(), Function{2, 1, {Value::On, Value::Off, Value::On, Value::On}}, *F));
  // Final = E + Rc.
  EXPECT_NE(sr.out.str().find("Rp=2, Rc=1, Final=2"), std::string::npos) << sr.out.str();
}

TEST(EspressoIrredundant, PrimeReportOnStandardOutputForStdin) {
  StepRun sr(2, 1);
  sr.r().settings.write_prime_files = true;
  // 1- alone holds 10 (essential) and covers 11 (totally redundant); the two copies of 0-
  // cover each other (partially redundant).
  Family F = sr.cover({{"0-", "1"}, {"0-", "1"}, {"1-", "1"}, {"11", "1"}});
  Family D = sr.cover({});
  F = irredundant_cover(sr.r(), std::move(F), *D);
  const std::string out = sr.out.str();
  const std::size_t essential = out.find("# Essential primes are\n1- 1\n");
  const std::size_t total = out.find("# Totally redundant primes are\n11 1\n");
  const std::size_t partial = out.find("# Partially redundant primes are\n0- 1\n0- 1\n");
  EXPECT_NE(essential, std::string::npos) << out;
  EXPECT_NE(total, std::string::npos) << out;
  EXPECT_NE(partial, std::string::npos) << out;
  EXPECT_LT(essential, total);
  EXPECT_LT(total, partial);
  EXPECT_NE(out.find(".i 2\n.o 1\n"), std::string::npos) << out;
  // The table follows the classification: one row over the two copies (columns 0 and 1:
  // the hexadecimal word 3), for 00 and 01 need either copy.
  EXPECT_EQ(out.substr(out.size() - 4), " 3 \n") << out;
  EXPECT_NE(out.find("\n1 2\n", partial), std::string::npos) << out;
  EXPECT_EQ(F->count, 2);
}

TEST(EspressoIrredundant, PrimeReportFilesNextToTheInput) {
  const test_support::ScratchDir scratch;
  const std::filesystem::path& dir = scratch.path();
  StepRun sr(2, 1);
  sr.r().settings.write_prime_files = true;
  sr.r().input_name = (dir / "design.pla").string();
  Family F = sr.cover({{"0-", "1"}, {"0-", "1"}, {"-1", "1"}});
  Family D = sr.cover({});
  F = irredundant_cover(sr.r(), std::move(F), *D);
  const std::string primes = read_file(dir / "design.pla.primes");
  const std::string table = read_file(dir / "design.pla.pi");
  EXPECT_NE(primes.find("# Partially redundant primes are\n0- 1\n0- 1\n"), std::string::npos) << primes;
  EXPECT_FALSE(table.empty());
  EXPECT_EQ(sr.out.str(), "");
  // A name that cannot be opened goes to standard output after the message.
  StepRun bad(2, 1);
  bad.r().settings.write_prime_files = true;
  bad.r().input_name = (dir / "missing" / "design.pla").string();
  Family G = bad.cover({{"0-", "1"}, {"-1", "1"}});
  G = irredundant_cover(bad.r(), std::move(G), *D);
  EXPECT_NE(bad.err.str().find("(espresso): Unable to open " +
                               (dir / "missing" / "design.pla.primes").string() + "\n"),
            std::string::npos)
      << bad.err.str();
  EXPECT_NE(bad.out.str().find("# Essential primes are"), std::string::npos);
}

TEST(EspressoEssentialPrimes, AreThePrimesOnlyThemselvesCover) {
  for_small_functions(53, 4, [](StepRun& sr, const Function& fn, Family& F, Family& D, Family& R) {
    cube::CubeContext& ctx = sr.r().ctx;
    F = expand_cover(sr.r(), std::move(F), *R, false);
    F = irredundant_cover(sr.r(), std::move(F), *D);
    const int before = F->count;
    // The search looks at every relatively essential cube (expand's marks aside).
    for (int i = 0; i < F->count; ++i) cube::set_clear_flag(F->set_at(i), cube::kNonessentialFlag);
    Family E = find_essential_primes(sr.r(), *F, D);
    EXPECT_EQ(E->count + F->count, before);
    // Brute force: a prime is essential when it holds an ON point no other prime holds.
    Family P = all_primes(ctx, fn);
    auto essential = [&](const Word* c) {
      for (int m = 0; m < (1 << fn.inputs); ++m)
        for (int o = 0; o < fn.outputs; ++o) {
          if (fn.at(m, o) != Value::On || !covers_point(sr.cs(), c, m, o)) continue;
          bool other = false;
          for (int j = 0; j < P->count && !other; ++j)
            other = !cube::set_equals(P->set_at(j), c) && covers_point(sr.cs(), P->set_at(j), m, o);
          if (!other) return true;
        }
      return false;
    };
    for (int i = 0; i < E->count; ++i) EXPECT_TRUE(essential(E->set_at(i))) << text_of(sr.cs(), E->set_at(i));
    for (int i = 0; i < F->count; ++i)
      EXPECT_FALSE(essential(F->set_at(i))) << text_of(sr.cs(), F->set_at(i));
  });
}

}  // namespace irredundant_test
}  // namespace drom::espresso
