// MergeAdjacent finds each cube's partners by looking them up: it must merge exactly the
// pairs, in exactly the order, that the comparison of every pair of a bucket merges (the
// former form, kept here as the reference), on random covers of both kinds of bucket and
// on the parity, whose minterms have no partner at all.
#include <gtest/gtest.h>

#include <random>

#include "fitters/small/cube_term.hpp"
#include "tests/support/truth_table.hpp"

namespace drom::small {
namespace merge_adjacent_test {

int single_difference(const std::string& a, const std::string& b) {
  int found = -1;
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
    if (a[i] == b[i]) continue;
    if (found >= 0) return -1;
    found = static_cast<int>(i);
  }
  return found;
}

// The former MergeAdjacent: every pair of a bucket compared.
void pairwise_merge(Buckets& buckets, int length) {
  const auto L = static_cast<std::size_t>(length);
  for (std::size_t j = 0; j < L; ++j) {
    RemoveDuplicates(buckets[j]);
    std::vector<CubeTerm*> cubes;
    for (CubeTerm& c : buckets[j]) {
      c.dead = false;
      cubes.push_back(&c);
    }
    for (std::size_t a = 0; a < cubes.size(); ++a)
      for (std::size_t b = a + 1; b < cubes.size(); ++b) {
        const int column = single_difference(cubes[a]->text, cubes[b]->text);
        if (column < 0) continue;
        CubeTerm merged = NewCubeTerm(cubes[a]->text);
        merged.text[static_cast<std::size_t>(column)] = '-';
        buckets[j + 1].push_back(std::move(merged));
        cubes[a]->dead = cubes[b]->dead = true;
      }
    buckets[j].remove_if([](const CubeTerm& c) { return c.dead; });
  }
  for (std::size_t j = 0; j + 1 < L; ++j)
    buckets[j].remove_if([&](const CubeTerm& c) {
      return std::any_of(buckets[j + 1].begin(), buckets[j + 1].end(),
                         [&](const CubeTerm& d) { return single_difference(c.text, d.text) >= 0; });
    });
  if (!buckets[L].empty())
    for (std::size_t j = 0; j < L; ++j) buckets[j].clear();
}

std::vector<std::string> merged(const std::vector<std::string>& texts, bool indexed) {
  const int length = static_cast<int>(texts.front().size());
  Buckets b = Bucketize(MakeCubeList(texts), length);
  if (indexed)
    MergeAdjacent(b, length);
  else
    pairwise_merge(b, length);
  return CubeTexts(Collect(std::move(b), length));
}

TEST(MergeAdjacentTest, MergesThePairsOfTheComparisonOfEveryPairInItsOrder) {
  std::mt19937 rng(7100);
  std::vector<std::vector<std::string>> covers;
  for (int round = 0; round < 40; ++round) {
    const int inputs = 4 + round % 9;
    covers.push_back(test_support::random_cover(rng, inputs, 10 + 15 * (round % 7), round % 2 == 0 ? 0.0 : 0.3));
  }
  // Texts the bit planes cannot hold take the path of texts: a column of 'x'.
  covers.push_back({"10x1", "11x1", "10x0", "0-x1", "00x1"});
  // The parity of ten inputs and its complement: no minterm has a partner.
  std::vector<std::string> odd, even;
  for (int m = 0; m < 1024; ++m) {
    std::string t;
    for (int i = 0; i < 10; ++i) t += ((m >> i) & 1) != 0 ? '1' : '0';
    (__builtin_popcount(static_cast<unsigned>(m)) % 2 == 1 ? odd : even).push_back(t);
  }
  covers.push_back(odd);
  covers.push_back(even);
  for (std::size_t i = 0; i < covers.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(merged(covers[i], true), merged(covers[i], false));
  }
  EXPECT_EQ(merged(odd, true), merged(odd, false));
  EXPECT_EQ(merged(odd, true).size(), 512u);
}

}  // namespace merge_adjacent_test
}  // namespace drom::small
