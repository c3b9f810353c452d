// The cofactoring complement of text cubes: against the truth table and the unate
// complement on random covers, on a == b written out as 2^14 products, at its limits and on
// texts it does not take.
#include "fitters/minimizer/unate/cofactor_complement.hpp"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "fitters/minimizer/unate/complement.hpp"
#include "fitters/minimizer/unate/tests/unate_test_util.hpp"

namespace drom::cube {
namespace cofactor_complement_test {

// Whether the minterm m (bit k the value of column k) lies in the text cube.
bool HasMinterm(const std::string& cube, unsigned m) {
  for (std::size_t k = 0; k < cube.size(); ++k)
    if (cube[k] != '-' && (cube[k] == '1') != (((m >> k) & 1) != 0)) return false;
  return true;
}

std::vector<bool> Minterms(const std::vector<std::string>& cubes, int columns) {
  std::vector<bool> in(std::size_t{1} << columns, false);
  for (unsigned m = 0; m < in.size(); ++m)
    for (const std::string& c : cubes) in[m] = in[m] || HasMinterm(c, m);
  return in;
}

TEST(CofactorComplement, RandomCoversAgainstTheTruthTableAndTheUnateComplement) {
  std::mt19937 random(23);
  for (int trial = 0; trial < 200; ++trial) {
    const int columns = 1 + static_cast<int>(random() % 10);
    std::vector<std::string> cover(random() % 24);
    for (std::string& cube : cover) {
      cube.assign(static_cast<std::size_t>(columns), '-');
      // About half the columns hold a literal.
      for (char& c : cube) c = "01--"[random() % 4];
    }
    SCOPED_TRACE(::testing::Message() << "trial " << trial << ", " << columns << " columns, "
                                      << cover.size() << " cubes");
    const std::optional<std::vector<std::string>> complement = complement_texts_by_cofactors(cover);
    ASSERT_TRUE(complement.has_value());
    if (cover.empty()) {
      EXPECT_TRUE(complement->empty());
      continue;
    }
    for (const std::string& c : *complement) ASSERT_EQ(c.size(), static_cast<std::size_t>(columns));
    const std::vector<bool> on = Minterms(cover, columns);
    const std::vector<bool> off = Minterms(*complement, columns);
    // The unate recursive complement of the minimizer's cube space, the other method.
    CubeContext ctx;
    testing::make_space(ctx, columns, 0);
    Family f = testing::cover_from_text(ctx, cover);
    Family other = complement_cover(ctx, logic_minimizer_unate_policy(), cube_list_from_cover(ctx, *f));
    const testing::Minterms unate = testing::minterms_of(ctx, *other);
    for (std::size_t m = 0; m < on.size(); ++m) {
      ASSERT_NE(on[m], off[m]) << "minterm " << m << (on[m] ? " in both" : " in neither");
      ASSERT_EQ(static_cast<bool>(unate[m]), off[m]) << "minterm " << m;
    }
  }
}

// a == b of 14 bits as the compiler writes it: 16384 products, each taking a_i = b_i = 0 or
// a_i = b_i = 1 for every bit (a_i in column i, b_i in column 14 + i). Its complement is
// a_i != b_i for some i: the 28 cubes a_i !b_i and !a_i b_i, which cofactoring finds well
// inside a limit of a few dozen cubes.
TEST(CofactorComplement, EqualityOfFourteenBitsWrittenOutHasTheTwoCubesABitComplement) {
  constexpr int kBits = 14;
  std::vector<std::string> cover;
  for (unsigned m = 0; m < (1u << kBits); ++m) {
    std::string cube(2 * kBits, '0');
    for (int i = 0; i < kBits; ++i)
      if ((m >> i) & 1) cube[i] = cube[kBits + i] = '1';
    cover.push_back(cube);
  }
  const std::optional<std::vector<std::string>> complement =
      complement_texts_by_cofactors(cover, CofactorComplementLimits{64, 64 * (16384 + 64)});
  ASSERT_TRUE(complement.has_value());
  std::set<std::string> expected;
  for (int i = 0; i < kBits; ++i)
    for (const char a : {'0', '1'}) {
      std::string cube(2 * kBits, '-');
      cube[i] = a;
      cube[kBits + i] = a == '0' ? '1' : '0';
      expected.insert(cube);
    }
  EXPECT_EQ(std::set<std::string>(complement->begin(), complement->end()), expected);
  EXPECT_EQ(complement->size(), expected.size());
}

// The parity of 12 inputs as its 2048 minterms: its complement is the other 2048, past a
// limit of 1000 cubes, and the work of reaching it passes a work limit of 10000 cubes.
TEST(CofactorComplement, ComplementPastALimitIsGivenUp) {
  constexpr int kInputs = 12;
  std::vector<std::string> cover;
  for (unsigned m = 0; m < (1u << kInputs); ++m) {
    if (__builtin_popcount(m) % 2 == 0) continue;
    std::string cube(kInputs, '0');
    for (int k = 0; k < kInputs; ++k)
      if ((m >> k) & 1) cube[k] = '1';
    cover.push_back(cube);
  }
  const std::optional<std::vector<std::string>> whole = complement_texts_by_cofactors(cover);
  ASSERT_TRUE(whole.has_value());
  EXPECT_EQ(whole->size(), std::size_t{2048});
  EXPECT_TRUE(complement_texts_by_cofactors(cover, CofactorComplementLimits{2048, 0}).has_value());
  EXPECT_FALSE(complement_texts_by_cofactors(cover, CofactorComplementLimits{1000, 0}).has_value());
  EXPECT_FALSE(complement_texts_by_cofactors(cover, CofactorComplementLimits{0, 10000}).has_value());
}

TEST(CofactorComplement, TextsItDoesNotTake) {
  struct Case {
    const char* name;
    std::vector<std::string> cover;
  };
  std::vector<Case> cases = {
      {"lengths differ", {"01", "0"}},
      {"another character", {"0x"}},
      {"65 columns in use", {std::string(65, '1')}},
  };
  for (const Case& c : cases)
    EXPECT_FALSE(complement_texts_by_cofactors(c.cover).has_value()) << c.name;
  // 64 columns are taken: the complement of one cube is one cube a literal.
  const std::optional<std::vector<std::string>> wide = complement_texts_by_cofactors({std::string(64, '1')});
  ASSERT_TRUE(wide.has_value());
  EXPECT_EQ(wide->size(), std::size_t{64});
  EXPECT_TRUE(complement_texts_by_cofactors({}).value().empty());
}

}  // namespace cofactor_complement_test
}  // namespace drom::cube
