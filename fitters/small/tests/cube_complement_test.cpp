// The complement by cofactoring (ComplementByCofactors) and Complement's choice between it
// and Sharp: random covers against the truth table and against Sharp's complement, parity
// covers against their hand-written other half, and the covers it leaves to Sharp.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <random>

#include "fitters/small/cube_term.hpp"
#include "tests/support/truth_table.hpp"

namespace drom::small {
namespace cube_complement_test {

using Texts = std::vector<std::string>;

Texts sorted(Texts t) {
  std::sort(t.begin(), t.end());
  return t;
}

// The minterms over k inputs with an odd (or even) number of ones, each between `before`
// and `after` columns of '-'.
Texts parity_minterms(int k, bool odd, int before, int after) {
  Texts out;
  for (unsigned p = 0; p < (1u << k); ++p) {
    if ((std::popcount(p) % 2 == 1) != odd) continue;
    std::string cube(static_cast<std::size_t>(before), '-');
    for (int i = 0; i < k; ++i) cube += ((p >> i) & 1) != 0 ? '1' : '0';
    out.push_back(cube + std::string(static_cast<std::size_t>(after), '-'));
  }
  return out;
}

// Random covers: the cofactoring complement holds exactly the points the cover misses, as
// Sharp's complement (Complement below its bound) does.
TEST(CubeComplementTest, RandomCoversAgainstTheTruthTableAndSharp) {
  std::mt19937 rng(7100);
  for (int round = 0; round < 120; ++round) {
    const int inputs = 1 + round % 12;
    const int cubes = 1 + static_cast<int>(rng() % 24);
    const Texts f = test_support::random_cover(rng, inputs, cubes, 0.2 + 0.1 * (round % 6));
    SCOPED_TRACE(::testing::PrintToString(f));
    const std::optional<CubeList> c = ComplementByCofactors(MakeCubeList(f));
    ASSERT_TRUE(c);
    const test_support::Points missed = test_support::invert(test_support::points_of(f, inputs));
    EXPECT_EQ(test_support::points_of(CubeTexts(*c), inputs), missed);
    EXPECT_EQ(test_support::points_of(ComplementTexts(f), inputs), missed) << "Sharp";
  }
}

// Past the bound Complement takes the cofactoring path: a parity's complement is the other
// parity, minterm for minterm, wherever its columns sit; a large random cover's holds the
// points it misses.
TEST(CubeComplementTest, LargeCoversAndParities) {
  struct Parity {
    int k, before, after;
  };
  for (const Parity& p : {Parity{3, 0, 0}, Parity{8, 1, 2}, Parity{11, 0, 0}, Parity{11, 3, 1}}) {
    SCOPED_TRACE(p.k);
    EXPECT_EQ(sorted(ComplementTexts(parity_minterms(p.k, true, p.before, p.after))),
              sorted(parity_minterms(p.k, false, p.before, p.after)));
    const std::optional<CubeList> c =
        ComplementByCofactors(MakeCubeList(parity_minterms(p.k, false, p.before, p.after)));
    ASSERT_TRUE(c);
    EXPECT_EQ(sorted(CubeTexts(*c)), sorted(parity_minterms(p.k, true, p.before, p.after)));
  }
  std::mt19937 rng(16);
  const Texts f = test_support::random_cover(rng, 13, 700, 0.55);
  EXPECT_EQ(test_support::points_of(ComplementTexts(f), 13),
            test_support::invert(test_support::points_of(f, 13)));
}

// What the bit planes cannot hold is left to Sharp: another character, another length, more
// than 64 columns in use. Complement still gives the right cover.
TEST(CubeComplementTest, CoversLeftToSharp) {
  EXPECT_FALSE(ComplementByCofactors(MakeCubeList({"1x", "01"})));
  EXPECT_FALSE(ComplementByCofactors(MakeCubeList({"1-", "011"})));
  Texts wide;  // a '1' in each of 70 columns: the complement is the one cube of all '0'
  for (int i = 0; i < 700; ++i) {
    std::string cube(70, '-');
    cube[static_cast<std::size_t>(i % 70)] = '1';
    wide.push_back(cube);
  }
  EXPECT_FALSE(ComplementByCofactors(MakeCubeList(wide)));
  EXPECT_EQ(ComplementTexts(wide), Texts{std::string(70, '0')});
  EXPECT_TRUE(ComplementByCofactors(MakeCubeList({})));
  EXPECT_TRUE(ComplementTexts({}).empty());
}

}  // namespace cube_complement_test
}  // namespace drom::small
