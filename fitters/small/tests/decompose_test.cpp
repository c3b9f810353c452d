// Functional decomposition f = g(h(B), F): a function that decomposes is rebuilt from h and
// g and compared point by point with the truth-table checker; functions that do not, or
// that the step must leave alone, give none.
#include "fitters/small/decompose.hpp"

#include <gtest/gtest.h>

#include "tests/support/truth_table.hpp"

namespace drom::small {
namespace decompose_test {

using Texts = std::vector<std::string>;

// The cubes of the points where the predicate over n inputs holds (one minterm each).
template <typename F>
Texts minterms(int n, F predicate, bool value) {
  Texts cubes;
  for (std::uint32_t p = 0; p < (1u << n); ++p) {
    if (predicate(p) != value) continue;
    std::string cube;
    for (int i = 0; i < n; ++i) cube += (p >> i) & 1 ? '1' : '0';
    cubes.push_back(cube);
  }
  return cubes;
}

int ones(std::uint32_t p, std::uint32_t mask) { return __builtin_popcount(p & mask); }

// The carry into bit 2 of an adder (inputs 2..6: a0, b0, cin, a1, b1) and the sum of bit 2
// (inputs 0 and 1: a2, b2): s = a2 ^ b2 ^ c2.
bool sum_bit(std::uint32_t p) {
  const auto bit = [&](int i) { return static_cast<int>((p >> i) & 1); };
  const int c1 = bit(2) + bit(3) + bit(4) >= 2;
  const int c2 = bit(5) + bit(6) + c1 >= 2;
  return (bit(0) ^ bit(1) ^ c2) != 0;
}

TEST(DecomposeTest, ASumOfARippleAdderIsRebuiltThroughItsCarry) {
  constexpr int n = 7;
  const Texts on = minterms(n, sum_bit, true);
  const Texts off = minterms(n, sum_bit, false);
  const std::optional<Decomposition> d = DecomposeFunction(on, off, {});
  ASSERT_TRUE(d.has_value());
  EXPECT_EQ(d->free_columns, (std::vector<int>{0, 1}));
  // h is the carry (or its complement) of five inputs: a1 b1 # (a1 # b1) maj(a0, b0, cin).
  const test_support::Points h = test_support::points_of(d->h_on, n);
  EXPECT_EQ(test_support::points_of(d->h_off, n), test_support::invert(h));
  EXPECT_EQ(std::min(d->h_on.size(), d->h_off.size()), 7u);
  // g over the inputs and h in column n: put back together, it is f.
  const Texts g_on = GCubes(*d, n + 1, n, '1');
  const test_support::Points g = test_support::points_of(g_on, n + 1);
  for (std::uint32_t p = 0; p < (1u << n); ++p) {
    const std::uint32_t with_h = p | (h[p] ? 1u << n : 0u);
    ASSERT_EQ(g[with_h], sum_bit(p)) << p;
  }
  EXPECT_EQ(test_support::points_of(GCubes(*d, n + 1, n, '0'), n + 1), test_support::invert(g));
  EXPECT_EQ(GTerms(*d), 4);  // a three-way XOR
  // A node made before for the complement of h is known: its key matches.
  EXPECT_NE(d->h_key, d->h_complement_key);
}

TEST(DecomposeTest, FunctionsWithoutATwoColumnChartOrLeftOpenGiveNone) {
  // The majority of five: every free set of one to three inputs leaves three or more
  // distinct columns (the count of ones among the others matters, not one bit of it).
  const auto majority = [](std::uint32_t p) { return ones(p, 0x1f) >= 3; };
  EXPECT_FALSE(DecomposeFunction(minterms(5, majority, true), minterms(5, majority, false), {}));
  // Left open: a point is in neither set.
  Texts off = minterms(7, sum_bit, false);
  off.pop_back();
  EXPECT_FALSE(DecomposeFunction(minterms(7, sum_bit, true), off, {}));
}

TEST(DecomposeTest, PastTheTableBoundTheCoversAreRead) {
  // The AND of 21 inputs with an XOR of two, a support of 23: more than a truth table takes,
  // decomposed on its covers. h is the AND, g = h (x !y + !x y) of two terms.
  const std::string and_part(kDecomposeMaxSupport + 1, '1');
  const Texts wide_on{and_part + "10", and_part + "01"};
  Texts with_zero{std::string(kDecomposeMaxSupport + 1, '-') + "00",
                  std::string(kDecomposeMaxSupport + 1, '-') + "11"};
  for (int i = 0; i <= kDecomposeMaxSupport; ++i) {
    std::string cube(kDecomposeMaxSupport + 3, '-');
    cube[static_cast<std::size_t>(i)] = '0';
    with_zero.push_back(cube);
  }
  const std::optional<Decomposition> d = DecomposeFunction(wide_on, with_zero, {});
  ASSERT_TRUE(d);
  EXPECT_EQ(d->free_columns, (std::vector<int>{kDecomposeMaxSupport + 1, kDecomposeMaxSupport + 2}));
  EXPECT_EQ(d->h_on, (Texts{and_part + "--"}));
  EXPECT_EQ(d->h_off.size(), static_cast<std::size_t>(kDecomposeMaxSupport + 1));
  EXPECT_EQ(GTerms(*d), 2);
}

}  // namespace decompose_test
}  // namespace drom::small
