// The indexed pair searches of EsopFromCover and GroupPairs against their former pairwise
// forms (pairwise_reference.hpp) on random covers: the same cubes in the same order, the
// same group and candidate. Covers are drawn so that the pairs the searches look for are
// common: cubes made from a few bases by moving or changing one literal, repeats, minterms,
// and (for the groups) texts wider than 64 columns.
#include <gtest/gtest.h>

#include <bit>
#include <random>

#include "fitters/small/cube_term.hpp"
#include "fitters/small/equation.hpp"
#include "fitters/small/tests/pairwise_reference.hpp"

namespace drom::small {
namespace pair_search_test {

using Texts = std::vector<std::string>;

std::string random_cube(std::mt19937& rng, int width, double dashes) {
  std::uniform_real_distribution<double> real(0.0, 1.0);
  std::string cube(static_cast<std::size_t>(width), '-');
  for (char& c : cube)
    if (real(rng) >= dashes) c = rng() % 2 != 0 ? '1' : '0';
  return cube;
}

// A cover of `count` cubes near a few bases: each a base with up to two columns changed
// to another of '0', '1', '-', or a repeat of an earlier cube.
Texts near_cover(std::mt19937& rng, int width, int count, double dashes) {
  Texts bases;
  const int base_count = 1 + static_cast<int>(rng() % 4);
  for (int i = 0; i < base_count; ++i) bases.push_back(random_cube(rng, width, dashes));
  Texts cover;
  static constexpr char kChars[] = {'0', '1', '-'};
  for (int i = 0; i < count; ++i) {
    if (!cover.empty() && rng() % 8 == 0) {
      cover.push_back(cover[rng() % cover.size()]);
      continue;
    }
    std::string cube = bases[rng() % bases.size()];
    const int changes = static_cast<int>(rng() % 3);
    for (int k = 0; k < changes; ++k) cube[rng() % cube.size()] = kChars[rng() % 3];
    cover.push_back(cube);
  }
  return cover;
}

Texts esop_texts(const std::optional<CubeList>& esop) { return esop ? CubeTexts(*esop) : Texts{"(gave up)"}; }

TEST(PairSearchTest, EsopMatchesPairwise) {
  std::mt19937 rng(2024);
  int gave_up = 0;
  for (int round = 0; round < 200; ++round) {
    const int width = std::array{3, 6, 10, 12, 16}[round % 5];
    const int count = 1 + static_cast<int>(rng() % (round % 3 == 0 ? 30 : 20));
    const double dashes = 0.1 * static_cast<double>(round % 6);
    const Texts cover = near_cover(rng, width, count, dashes);
    SCOPED_TRACE(::testing::PrintToString(cover));
    const std::optional<CubeList> expected = pairwise::EsopFromCover(cover);
    gave_up += expected ? 0 : 1;
    EXPECT_EQ(esop_texts(EsopFromCover(cover)), esop_texts(expected));
  }
  EXPECT_LT(gave_up, 20);
}

// Every minterm of a random function of up to 10 inputs: merges of adjacent cubes and the
// exclusive-or links of many equal-pattern cubes.
TEST(PairSearchTest, EsopOfMintermsMatchesPairwise) {
  std::mt19937 rng(7);
  for (int round = 0; round < 40; ++round) {
    const int inputs = 4 + round % 7;
    Texts cover;
    for (std::uint32_t point = 0; point < (1u << inputs); ++point) {
      if (rng() % 3 != 0) continue;
      std::string cube;
      for (int i = 0; i < inputs; ++i) cube += ((point >> i) & 1u) != 0 ? '1' : '0';
      cover.push_back(cube);
    }
    if (cover.empty()) continue;
    SCOPED_TRACE(::testing::PrintToString(cover));
    EXPECT_EQ(esop_texts(EsopFromCover(cover)), esop_texts(pairwise::EsopFromCover(cover)));
  }
}

std::string xor_minterms_cover_size(int inputs, Texts& cover) {
  for (std::uint32_t point = 0; point < (1u << inputs); ++point) {
    if (std::popcount(point) % 2 == 0) continue;
    std::string cube;
    for (int i = 0; i < inputs; ++i) cube += ((point >> i) & 1u) != 0 ? '1' : '0';
    cover.push_back(cube);
  }
  return std::to_string(cover.size());
}

// The XOR of 10 inputs (512 minterms) as before; of 12 (2048, past the bound of 2000
// cubes) given up at once.
TEST(PairSearchTest, EsopOfAnXorWithinAndPastTheBound) {
  Texts ten;
  xor_minterms_cover_size(10, ten);
  EXPECT_EQ(esop_texts(EsopFromCover(ten)), esop_texts(pairwise::EsopFromCover(ten)));
  Texts twelve;
  EXPECT_EQ(xor_minterms_cover_size(12, twelve), "2048");
  EXPECT_FALSE(EsopFromCover(twelve));
}

// The group's cubes as positions in the set, then its candidate.
Texts group_of(CoverSet& set, const Equation* preferred,
               bool (*group_pairs)(CoverSet&, const Equation*, CubeGroup&)) {
  CubeGroup group;
  if (!group_pairs(set, preferred, group)) return {"(none)"};
  Texts out;
  for (const Cover* c : group.cubes) {
    int position = 0;
    for (const Cover& s : set) {
      if (&s == c) break;
      ++position;
    }
    out.push_back(std::to_string(position));
  }
  out.push_back(group.candidate);
  return out;
}

TEST(PairSearchTest, GroupPairsMatchesPairwise) {
  std::mt19937 rng(11);
  int found = 0;
  for (int round = 0; round < 800; ++round) {
    const int width = std::array{3, 5, 8, 12, 70}[round % 5];
    const Texts cover = near_cover(rng, width, 1 + static_cast<int>(rng() % 40), 0.2 + 0.1 * (round % 4));
    SCOPED_TRACE(::testing::PrintToString(cover));
    Equation preferred(std::string("p"));
    const bool use_preferred = round % 3 != 0;
    if (use_preferred) {
      preferred.on = MakeCoverSet({random_cube(rng, width, 0.8)});
      preferred.off = MakeCoverSet({random_cube(rng, width, 0.8)});
    }
    CoverSet set = MakeCoverSet(cover);
    const Equation* p = use_preferred ? &preferred : nullptr;
    const Texts expected = group_of(set, p, pairwise::GroupPairs);
    found += expected.size() > 1 ? 1 : 0;
    EXPECT_EQ(group_of(set, p, GroupPairs), expected);
    EXPECT_EQ(XorCost(cover, 0), pairwise::XorCost(cover, 0));
  }
  EXPECT_GT(found, 200);
}

}  // namespace pair_search_test
}  // namespace drom::small
