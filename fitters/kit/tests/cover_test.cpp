// Cube covers: the hand cases of each algorithm, and properties on random covers checked
// by the truth table (tests/support/truth_table.hpp) and by the unate complement.
#include "fitters/kit/cover/cover.hpp"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "fitters/kit/cover/cover_bits.hpp"
#include "fitters/kit/fct/pterm_ops.hpp"
#include "fitters/minimizer/unate/complement.hpp"
#include "fitters/minimizer/unate/tests/unate_test_util.hpp"
#include "tests/support/truth_table.hpp"

namespace drom::fitkit {
namespace cover_test {

using test_support::invert;
using test_support::mutants_of;
using test_support::Points;
using test_support::points_of;
using Texts = std::vector<std::string>;

// Variables are numbered from 1, so the loop includes n itself. The set gets as many words as a
// cube of n variables, for example two words for n = 34.
VarSet AllVars(int n) {
  VarSet s = VarSetNew(PTermWords(n));
  for (int k = 1; k <= n; ++k) VarSetAdd(s, k);
  return s;
}

// Reads b at the indices of a, so both tables must be built for the same n. On point tables this
// is the containment test that the checks below rely on.
bool Subset(const Points& a, const Points& b) {
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] && !b[i]) return false;
  return true;
}

Points Union(Points a, const Points& b) {
  for (std::size_t i = 0; i < a.size(); ++i) a[i] = a[i] || b[i];
  return a;
}

::testing::AssertionResult IsComplement(const Texts& f, const Texts& c, int n) {
  // Compares truth tables, not texts, so any choice, order or overlap of cubes in c passes as long
  // as it covers exactly the points f leaves out.
  if (points_of(c, n) == invert(points_of(f, n))) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << ::testing::PrintToString(c) << " is not the complement of " << ::testing::PrintToString(f);
}

// The minimised cover r agrees with f outside the don't cares d.
::testing::AssertionResult KeepsFunction(const Texts& f, const Texts& d, const Texts& r, int n) {
  const Points on = points_of(f, n);
  const Points dc = points_of(d, n);
  const Points result = points_of(r, n);
  // With f = 11, d = 10 and r = 1-, the two tables differ only at the point 10, which d lets the
  // loop skip, so r is accepted.
  for (std::size_t p = 0; p < on.size(); ++p)
    if (!dc[p] && on[p] != result[p])
      return ::testing::AssertionFailure() << ::testing::PrintToString(r) << " differs from "
                                           << ::testing::PrintToString(f) << " at point " << p;
  return ::testing::AssertionSuccess();
}

// e contains c, lies in the cover of the points on, and no literal of e can be raised inside
// it.
::testing::AssertionResult IsPrimeOver(const Points& on, const std::string& c, const std::string& e, int n) {
  if (!Subset(points_of({c}, n), points_of({e}, n)))
    return ::testing::AssertionFailure() << e << " misses " << c;
  if (!Subset(points_of({e}, n), on)) return ::testing::AssertionFailure() << e << " leaves the cover";
  // Raising one literal at a time is enough. If raising several together stayed inside the cover,
  // raising just one of them would give a smaller cube that also stays inside.
  for (std::size_t j = 0; j < e.size(); ++j) {
    if (e[j] == '-') continue;
    std::string raised = e;
    raised[j] = '-';
    if (Subset(points_of({raised}, n), on))
      return ::testing::AssertionFailure() << e << " is not prime at " << j;
  }
  return ::testing::AssertionSuccess();
}

class KitCover : public ::testing::Test {
 protected:
  // The length of the text fixes the number of variables and so the number of words. Texts meant
  // for one cover must therefore have the same length.
  PTerm Term(const std::string& text) {
    const int n = static_cast<int>(text.size());
    PTerm pt = PTermNewFull(PTermWords(n));
    PTermBuild(run, pt, text, n);
    return pt;
  }
  // Keeps the order of the texts. The hand cases compare result lists in order, so the input order
  // is part of each case.
  DomList Cover(const Texts& texts) {
    DomList list;
    for (const std::string& t : texts) list.add(Term(t));
    return list;
  }
  Texts TextsOf(const DomList& list, int n) {
    Texts texts;
    for (const PTerm& pt : list) texts.push_back(PTermToString(run, pt, n, false));
    return texts;
  }
  int Tautology(const Texts& f, int n) {
    VarSet s = AllVars(n);
    return CoverTautology(Cover(f), PTermWords(n), s);
  }
  Texts Complement(const Texts& f, int n) {
    VarSet s = AllVars(n);
    return TextsOf(CoverComplement(run, Cover(f), PTermWords(n), s), n);
  }
  // CoverMinimize takes the number of variables, whereas CoverTautology and CoverComplement take
  // the number of words. The don't cares go in by address even when d is empty, so dc is a named
  // local that lives through the call.
  Texts Minimize(const Texts& f, const Texts& d, int n, int flags) {
    const DomList dc = Cover(d);
    return TextsOf(CoverMinimize(Cover(f), &dc, n, flags), n);
  }

  // Must stay declared before run, because members are initialised in declaration order and run is
  // built from this stream.
  std::ostringstream console;
  KitRun run{console};
  // The seed is fixed and every test gets its own fixture, so a random test draws the same covers
  // on each run, whichever other tests run with it.
  std::mt19937 rng{20240611};
};

TEST_F(KitCover, TautologyCases) {
  struct Case {
    Texts cover;
    int expected;
  };
  // In the last case the third cube covers z = 1, and for z = 0 the second cube covers x = 1 and
  // the fourth x = 0. The first cube is not needed for the answer.
  const std::vector<Case> cases = {
      {{"1", "0"}, 1},                // x + !x
      {{"11", "10", "01"}, 0},        // three cubes of two literals
      {{"11", "10", "01", "00"}, 1},  // all four minterms
      {{}, 0},                        // empty cover
      {{"--"}, 1},                    // universal cube
      {{"1-"}, 0},                    // one literal
      {{"11-", "0--", "-0-"}, 1},     // single literals lead to the answer
      {{"11-", "1-0", "--1", "0-0"}, 1},
  };
  for (const Case& c : cases) {
    // An empty cover has no text to take a width from, so two variables are assumed.
    const int n = c.cover.empty() ? 2 : static_cast<int>(c.cover.front().size());
    EXPECT_EQ(Tautology(c.cover, n), c.expected) << ::testing::PrintToString(c.cover);
  }
  // Variables outside the set are ignored.
  VarSet only_first = AllVars(1);
  // Seen through x alone, 11 and 00 read as x and !x, which makes a tautology. Over both variables
  // the points 01 and 10 would be missing.
  EXPECT_EQ(CoverTautology(Cover({"11", "00"}), 1, only_first), 1);
  VarSet only_second = VarSetNew(1);
  VarSetAdd(only_second, 2);
  EXPECT_EQ(CoverTautology(Cover({"11", "00", "10"}), 1, only_second), 1);
}

TEST_F(KitCover, ContainsCubeCases) {
  struct Case {
    Texts cover;
    std::string cube;
    int expected;
  };
  // In the two-cube case neither 11 nor 10 contains 1- alone, so comparing cube by cube would
  // wrongly give 0. In the half case -1 holds the points 11 and 01, and 01 is uncovered.
  const std::vector<Case> cases = {
      {{}, "--", 0},            // empty cover, even for the universal cube
      {{"1-"}, "0-", 0},        // no cube meets it
      {{"1-"}, "10", 1},        // x contains x!y
      {{"11", "10"}, "1-", 1},  // two cubes together
      {{"11", "00"}, "-1", 0},  // only half of it
      {{"--"}, "01", 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CoverContainsCube(Cover(c.cover), Term(c.cube), 1), c.expected) << c.cube;
}

TEST_F(KitCover, ComplementCases) {
  struct Case {
    Texts cover;
    Texts complement;
  };
  // The results are compared as ordered lists of texts, so these cases fix the order of the cubes
  // as well as the function. A tautology gives an empty list.
  const std::vector<Case> cases = {
      {{"--"}, {}},
      {{"1-", "-1"}, {"00"}},        // unate literals only
      {{"11", "00"}, {"01", "10"}},  // split on x: x = 0 first
      {{"11-"}, {"0--", "-0-"}},     // common literals, scan order
      {{"1-", "0-"}, {}},
  };
  for (const Case& c : cases) {
    // Each case needs at least one cube to supply the width. The empty cover is tried below
    // through the union, where n is passed explicitly.
    const int n = static_cast<int>(c.cover.front().size());
    EXPECT_EQ(Complement(c.cover, n), c.complement) << ::testing::PrintToString(c.cover);
  }
  EXPECT_EQ(TextsOf(CoverComplementOfUnion(run, DomList{}, DomList{}, 3), 3), (Texts{"---"}));
  // Over the variables that occur: x and z here.
  EXPECT_EQ(TextsOf(CoverComplementOfUnion(run, Cover({"1--"}), Cover({"--1"}), 3), 3), (Texts{"0-0"}));
  EXPECT_EQ(console.str(), "");
}

TEST_F(KitCover, ExpandConsensusAndMinimizeCases) {
  // Raising y turns 10 into 1-, which the cover contains, while raising x as well would leave it.
  // In the next check either x or z of 110 could be raised, giving -10 or 11-, so the result shows
  // which position came first.
  EXPECT_EQ(PTermToString(run, CubeExpand(Term("10"), Cover({"1-"}), 1), 2, false), "1-");
  // The lowest position is tried first.
  EXPECT_EQ(PTermToString(run, CubeExpand(Term("110"), Cover({"11-", "-10"}), 1), 3, false), "-10");

  struct Consensus {
    std::string a, b;
    std::optional<std::string> result;
  };
  // A consensus exists only when exactly one variable is opposed. 1-0 and 01- oppose in x, and
  // their remaining literals y and !z join to -10. 11 and 00 oppose in two variables and 1- and 1-
  // in none, so both pairs give no term.
  const std::vector<Consensus> consensus = {
      {"11", "01", "-1"},
      {"1-0", "01-", "-10"},
      {"11", "00", std::nullopt},
      {"1-", "1-", std::nullopt},
  };
  for (const Consensus& c : consensus) {
    const std::optional<PTerm> r = CubeConsensus(Term(c.a), Term(c.b), 1);
    const int n = static_cast<int>(c.a.size());
    EXPECT_EQ(r ? std::optional<std::string>(PTermToString(run, *r, n, false)) : std::nullopt, c.result)
        << c.a;
  }

  EXPECT_EQ(Minimize({"11", "10"}, {}, 2, 251), (Texts{"1-"}));
  // xy + !xz + yz: 254 keeps the consensus term yz, 251 drops it (and turns the order).
  EXPECT_EQ(Minimize({"11-", "0-1", "-11"}, {}, 3, 254), (Texts{"11-", "0-1", "-11"}));
  // yz is redundant because its x = 1 half, 111, lies in 11- and its x = 0 half, 011, lies in 0-1.
  EXPECT_EQ(Minimize({"11-", "0-1", "-11"}, {}, 3, 251), (Texts{"0-1", "11-"}));
  // Don't cares widen the primes and never appear in the result.
  EXPECT_EQ(Minimize({"11"}, {"10"}, 2, 251), (Texts{"1-"}));
}

TEST_F(KitCover, BestSplitVariable) {
  // Most literals first, then the best balance, then scan order.
  EXPECT_EQ(CoverBestSplitVar(Cover({"1-0", "11-", "0--"}), AllVars(3), 1), 1);
  // x and y both have three literals, but x splits 2 to 1 and y 3 to 0, so the balance picks x,
  // variable 1.
  EXPECT_EQ(CoverBestSplitVar(Cover({"11-", "11-", "01-"}), AllVars(3), 1), 2 - 1);
  // x and z tie with three literals and a 2 to 1 split each, so scan order decides for x.
  EXPECT_EQ(CoverBestSplitVar(Cover({"110", "110", "011"}), AllVars(3), 1), 1);
  // Equal counts: the last word is visited first.
  std::string wide(34, '-');
  // Text positions 0 and 32 are variables 1 and 33, which lie in different words with one literal
  // each.
  wide[0] = '1';
  wide[32] = '1';
  EXPECT_EQ(CoverBestSplitVar(Cover({wide}), AllVars(34), 2), 33);
  // With no variable to choose from the answer is 0, which no variable has as its number.
  EXPECT_EQ(CoverBestSplitVar(Cover({"11"}), VarSetNew(1), 1), 0);
}

TEST_F(KitCover, BitHelpers) {
  VarSet s = AllVars(3);
  // The return value tells whether variables are left. Removing 0b011 from 0b111 leaves variable 3
  // and gives 1, and removing 0b100 then empties the set and gives 0.
  EXPECT_EQ(RemoveSpecifiedVar(run, s, 0, 0b011, 1), 1);
  EXPECT_EQ(RemoveSpecifiedVar(run, s, 0, 0b100, 1), 0);
  // A negative word index gives 0 too, so only the console message tells this error from an
  // emptied set.
  EXPECT_EQ(RemoveSpecifiedVar(run, s, -1, 0, 1), 0);
  EXPECT_EQ(console.str(), "Problem in RemoveSpecifiedVar\n");
  // Cleared so that the later comparison sees only the RemovePTVars message.
  console.str("");
  // The calls above emptied the set, so it is filled again.
  s = AllVars(3);
  // 1-0 has literals on variables 1 and 3, so only the bit of variable 2 stays.
  EXPECT_EQ(RemovePTVars(run, s, Term("1-0"), 1), 1);
  EXPECT_EQ(s[0], 0b010u);
  EXPECT_EQ(RemovePTVars(run, s, Term("010"), 1), 0);
  EXPECT_EQ(RemovePTVars(run, s, Term("010"), -1), 0);
  EXPECT_EQ(console.str(), "Problem in RemovePTVars\n");

  VarSet v = VarSetNew(2);
  VarSetAdd(v, 1);
  // 33 is the first variable of the second word and 64 the last, so both ends of that word are
  // exercised.
  VarSetAdd(v, 33);
  VarSetAdd(v, 64);
  VarSetRemove(v, 64);
  EXPECT_TRUE(VarSetHas(v, 33));
  EXPECT_FALSE(VarSetHas(v, 64));
  EXPECT_EQ(VectorPopCount(v, 2), 2);
  EXPECT_EQ(WordPopCount(0xF0F0u), 8);
  std::ostringstream printed;
  VarSetPrint(printed, v, 2);
  EXPECT_EQ(printed.str(), " 1 33");

  std::vector<Word> out;
  const std::vector<Word> ones = {~Word{0}, 0};
  const std::vector<Word> zero = {0, 0};
  // The results run in opposite directions: a zero word yields true from VectorNot and VectorNor
  // but false from VectorAnd and VectorOr. The count of 1 restricts each call to the first word.
  EXPECT_FALSE(VectorNot(out, zero, 1));  // all ones
  EXPECT_TRUE(VectorNot(out, ones, 1));
  EXPECT_FALSE(VectorAnd(out, ones, zero, 1));
  EXPECT_TRUE(VectorOr(out, ones, zero, 1));
  EXPECT_FALSE(VectorNor(out, zero, zero, 1));
  EXPECT_TRUE(VectorNor(out, ones, zero, 1));
  // Positions 1 and 3 hold literals and set bits 0 and 2, while the dash and the ~ set none. The
  // mask drops the bits beyond the four positions of the text.
  EXPECT_EQ(CubeLiteralPositions(Term("1-0~"), 1)[0] & 0xFu, 0b0101u);
}

// Random covers of 1 to 12 variables.
struct RandomCover {
  int n;
  Texts cover;
};

// max_cubes must be positive, since it is a modulus. At least one cube is requested, which the
// tests that pick f[rng() % f.size()] depend on. Dashes get a probability from 0.3 to 0.7, and 12
// variables keep a truth table at 4096 points.
RandomCover Draw(std::mt19937& rng, int max_cubes) {
  const int n = 1 + static_cast<int>(rng() % 12);
  const int cubes = 1 + static_cast<int>(rng() % static_cast<unsigned>(max_cubes));
  const double dash = 0.3 + 0.1 * static_cast<double>(rng() % 5);
  return {n, test_support::random_cover(rng, n, cubes, dash)};
}

constexpr int kTrials = 1000;
constexpr int kMutationEvery = 10;

TEST_F(KitCover, ComplementAndTautologyOnRandomCovers) {
  int mutants = 0;
  for (int trial = 0; trial < kTrials; ++trial) {
    const auto [n, f] = Draw(rng, 12);
    SCOPED_TRACE(::testing::PrintToString(f));
    const Texts c = Complement(f, n);
    // Asserted rather than expected, because the checks below build on c being the complement.
    ASSERT_TRUE(IsComplement(f, c, n));
    // The expected value comes from the truth table: f is a tautology exactly when all 2^n points
    // are on.
    EXPECT_EQ(Tautology(f, n), points_of(f, n) == Points(std::size_t{1} << n, true) ? 1 : 0);
    Texts all = f;
    all.insert(all.end(), c.begin(), c.end());
    EXPECT_EQ(Tautology(all, n), 1);
    if (trial % kMutationEvery != 0) continue;
    for (const Texts& m : mutants_of(c, n)) {
      // The mutants must be rejected, which shows that IsComplement is able to fail.
      ++mutants;
      EXPECT_FALSE(IsComplement(f, m, n));
    }
    for (const Texts& m : mutants_of(all, n)) {
      ++mutants;
      EXPECT_EQ(Tautology(m, n), 0) << ::testing::PrintToString(m);
    }
  }
  // Keeps the mutation checks from passing on empty lists: the 100 trials that mutate must yield
  // more than 100 mutants together.
  EXPECT_GT(mutants, kTrials / kMutationEvery);
}

TEST_F(KitCover, ComplementOfUnionOnRandomCovers) {
  for (int trial = 0; trial < kTrials; ++trial) {
    auto [n, f] = Draw(rng, 8);
    // g may have no cubes at all, and every seventh trial also empties f, so unions with one or
    // both sides empty occur. n comes from the draw and stays valid without any text.
    Texts g = test_support::random_cover(rng, n, static_cast<int>(rng() % 6), 0.5);
    if (trial % 7 == 0) f.clear();
    SCOPED_TRACE(::testing::PrintToString(f) + " " + ::testing::PrintToString(g));
    const Texts c = TextsOf(CoverComplementOfUnion(run, Cover(f), Cover(g), n), n);
    Texts both = f;
    both.insert(both.end(), g.begin(), g.end());
    ASSERT_TRUE(IsComplement(both, c, n));
    if (trial % kMutationEvery != 0) continue;
    for (const Texts& m : mutants_of(c, n)) EXPECT_FALSE(IsComplement(both, m, n));
  }
}

TEST_F(KitCover, ContainsCubeOnRandomCovers) {
  for (int trial = 0; trial < kTrials; ++trial) {
    const auto [n, f] = Draw(rng, 12);
    // Even trials take a cube of f, for which the answer must be 1. Odd trials take a random cube,
    // which may fall either way.
    const std::string cube = trial % 2 == 0 ? f[rng() % f.size()] : test_support::random_cube(rng, n, 0.6);
    SCOPED_TRACE(::testing::PrintToString(f) + " " + cube);
    const auto contains = [&](const Texts& cover) {
      return Subset(points_of({cube}, n), points_of(cover, n)) ? 1 : 0;
    };
    EXPECT_EQ(CoverContainsCube(Cover(f), Term(cube), PTermWords(n)), contains(f));
    if (trial % kMutationEvery != 0) continue;
    // A mutant may still contain the cube, so its answer is compared with the truth table instead
    // of being expected to be 0.
    for (const Texts& m : mutants_of(f, n))
      EXPECT_EQ(CoverContainsCube(Cover(m), Term(cube), PTermWords(n)), contains(m));
  }
}

TEST_F(KitCover, ExpandGivesPrimesOnRandomCovers) {
  for (int trial = 0; trial < kTrials; ++trial) {
    const auto [n, f] = Draw(rng, 10);
    // Taking the cube from f guarantees that it lies in the cover before it is expanded.
    const std::string cube = f[rng() % f.size()];
    SCOPED_TRACE(::testing::PrintToString(f) + " " + cube);
    const std::string e = PTermToString(run, CubeExpand(Term(cube), Cover(f), PTermWords(n)), n, false);
    const Points on = points_of(f, n);
    ASSERT_TRUE(IsPrimeOver(on, cube, e, n)) << e;
    const std::size_t j = e.find_first_not_of('-');
    // An all-dash result has no literal to flip or raise, so the negative checks do not apply.
    if (j == std::string::npos) continue;
    std::string flipped = e;
    // e contains the cube, so both have the same literal at j. Flipping it makes the two disjoint,
    // and the first step of IsPrimeOver must fail.
    flipped[j] = e[j] == '0' ? '1' : '0';
    EXPECT_FALSE(IsPrimeOver(on, cube, flipped, n));
    std::string raised = e;
    // e has just been shown to be prime, so raising this literal must leave the cover.
    raised[j] = '-';
    EXPECT_FALSE(IsPrimeOver(on, cube, raised, n));
  }
}

TEST_F(KitCover, MinimizeKeepsTheFunctionOnRandomCovers) {
  int mutants = 0;
  for (const int flags : {254, 251, 0}) {
    for (int trial = 0; trial < kTrials / 3; ++trial) {
      const auto [n, f] = Draw(rng, 10);
      const Texts d = trial % 3 == 0 ? test_support::random_cover(rng, n, 2, 0.6) : Texts{};
      SCOPED_TRACE(::testing::PrintToString(f) + " dc " + ::testing::PrintToString(d) + " flags " +
                   std::to_string(flags));
      const Texts r = Minimize(f, d, n, flags);
      ASSERT_TRUE(KeepsFunction(f, d, r, n)) << ::testing::PrintToString(r);
      // With don't cares a mutant could differ from f only at ignored points and rightly pass, so
      // mutants are tried only when d is empty.
      if (!d.empty() || trial % kMutationEvery != 0) continue;
      for (const Texts& m : mutants_of(r, n)) {
        ++mutants;
        EXPECT_FALSE(KeepsFunction(f, d, m, n));
      }
    }
  }
  // Each flag value leaves 22 of its 333 trials for mutation, 66 in total, and these must yield
  // more than 50 mutants.
  EXPECT_GT(mutants, kTrials / kMutationEvery / 2);
}

TEST_F(KitCover, ComplementAgreesWithTheUnateComplement) {
  for (int trial = 0; trial < kTrials / 3; ++trial) {
    const auto [n, f] = Draw(rng, 12);
    SCOPED_TRACE(::testing::PrintToString(f));
    // Declared before the two families, so it is destroyed after them.
    cube::CubeContext ctx;
    cube::testing::make_space(ctx, n, 0);
    cube::Family family = cube::testing::cover_from_text(ctx, f);
    cube::Family other = cube::complement_cover(ctx, cube::logic_minimizer_unate_policy(),
                                                cube::cube_list_from_cover(ctx, *family));
    // The two algorithms may choose different cubes for the same function, so the points are
    // compared and not the texts.
    EXPECT_EQ(points_of(Complement(f, n), n), points_of(cube::testing::cover_text(ctx, *other), n));
  }
}

}  // namespace cover_test
}  // namespace drom::fitkit
