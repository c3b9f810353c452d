#include "fitters/minimizer/cube/sort.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "fitters/minimizer/cube/tests/cube_test_util.hpp"

namespace drom::cube {
namespace sort_test {

using testing::set_from_text;

int int_compare(const int& a, const int& b) { return a < b ? -1 : (a > b ? 1 : 0); }

TEST(SortArray, SmallArraysAndHandCases) {
  struct Case {
    std::vector<int> in, out;
  } cases[] = {
      {{}, {}},
      {{5}, {5}},
      {{2, 1}, {1, 2}},
      {{3, 1, 2}, {1, 2, 3}},        // sentinel and insertion only
      {{4, 3, 2, 1}, {1, 2, 3, 4}},  // partition without median
      {{9, 1, 8, 2, 7, 3}, {1, 2, 3, 7, 8, 9}},
      {{5, 5, 1, 5, 1, 5, 1}, {1, 1, 1, 5, 5, 5, 5}},
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
  };
  for (auto& c : cases) {
    sort_array(c.in.data(), c.in.size(), int_compare);
    EXPECT_EQ(c.in, c.out);
  }
}

TEST(SortArray, ThreeElementsAreOrderedBySentinelAndInsertion) {
  // Count comparisons: no partition step means at most 2 (sentinel) + 3 (insertion).
  int calls = 0;
  std::vector<int> v{2, 3, 1};
  sort_array(v.data(), v.size(), [&](int a, int b) {
    ++calls;
    return int_compare(a, b);
  });
  EXPECT_EQ(v, (std::vector<int>{1, 2, 3}));
  EXPECT_LE(calls, 5);
}

// The exact arrangement of equal elements is part of the sort's contract (the minimizers'
// results depend on it). Traced by hand through median of three, partition and insertion.
TEST(SortArray, EqualKeysComeOutInTheSchemesOrder) {
  std::vector<std::pair<int, char>> v{{1, 'a'}, {0, 'b'}, {1, 'c'}, {0, 'd'}, {1, 'e'}, {0, 'f'}};
  sort_array(v.data(), v.size(), [](const auto& x, const auto& y) { return int_compare(x.first, y.first); });
  std::string order;
  for (const auto& e : v) order += e.second;
  EXPECT_EQ(order, "dbfcea");
}

TEST(SortArray, EqualElementsCanMoveButStayTogether) {
  // The partition is not stable; the result must still be ordered by the key.
  std::vector<std::pair<int, int>> v;
  std::mt19937 rng(7);
  for (int i = 0; i < 200; ++i) v.emplace_back(static_cast<int>(rng() % 5), i);
  sort_array(v.data(), v.size(), [](const auto& a, const auto& b) { return int_compare(a.first, b.first); });
  for (std::size_t i = 1; i < v.size(); ++i) EXPECT_LE(v[i - 1].first, v[i].first);
}

TEST(SortArray, RandomIntArraysAgainstStdSort) {
  std::mt19937 rng(1);
  for (int round = 0; round < 400; ++round) {
    std::size_t n = rng() % 60;
    std::vector<int> v(n);
    int range = 1 + static_cast<int>(rng() % 20);
    for (auto& x : v) x = static_cast<int>(rng() % static_cast<unsigned>(range));
    std::vector<int> expected = v;
    std::sort(expected.begin(), expected.end());
    sort_array(v.data(), v.size(), int_compare);
    ASSERT_EQ(v, expected) << "round " << round;
  }
}

TEST(Comparators, HandCases) {
  auto a = set_from_text("1100");  // word 0x3
  auto b = set_from_text("0011");  // word 0xC
  set_put_size_key(a.data(), 2);
  set_put_size_key(b.data(), 2);
  EXPECT_EQ(compare_size_descending(a.data(), b.data()), 1);  // larger word first: b
  EXPECT_EQ(compare_size_ascending(a.data(), b.data()), -1);
  EXPECT_EQ(compare_lexical(b.data(), a.data()), -1);
  set_put_size_key(a.data(), 3);
  EXPECT_EQ(compare_size_descending(a.data(), b.data()), -1);  // larger key first
  EXPECT_EQ(compare_size_ascending(a.data(), b.data()), 1);
  EXPECT_EQ(compare_lexical(a.data(), b.data()), 1);  // keys take no part
  // Flags never take part.
  auto c = set_from_text("0011");
  set_put_size_key(c.data(), 2);
  set_put_flag(c.data(), kPrimeFlag | kActiveFlag);
  EXPECT_EQ(compare_size_descending(b.data(), c.data()), 0);
  // Masked: equal outside the mask.
  auto m = set_from_text("0011");
  auto d = set_from_text("1101");
  auto e = set_from_text("1110");
  EXPECT_EQ(CompareMasked{m.data()}(d.data(), e.data()), 0);
  EXPECT_NE(compare_lexical(d.data(), e.data()), 0);
  // Nulls rank after everything.
  EXPECT_EQ(compare_size_then_lexical(nullptr, nullptr), 0);
  EXPECT_EQ(compare_size_then_lexical(nullptr, a.data()), 1);
  EXPECT_EQ(compare_size_then_lexical(a.data(), nullptr), -1);
  EXPECT_EQ(compare_size_then_lexical(a.data(), b.data()), compare_size_descending(a.data(), b.data()));
  // The word count comes from the first set, highest word first.
  auto wide1 = set_from_text(std::string(33, '0') + "1");
  auto wide2 = set_from_text("1" + std::string(33, '0'));
  EXPECT_EQ(compare_lexical(wide1.data(), wide2.data()), -1);
}

// Sets of 40 parts with random members and keys, sorted by each comparator: the result
// is a permutation and every neighbour pair is in order.
TEST(Comparators, SortArrayOrdersRandomSetsByEveryComparator) {
  std::mt19937 rng(3);
  auto mask = set_from_text(std::string(20, '1') + std::string(20, '0'));
  struct Named {
    const char* name;
    SetCompare cmp;
  } comparators[] = {{"descending", compare_size_descending},
                     {"ascending", compare_size_ascending},
                     {"lexical", compare_lexical},
                     {"masked", CompareMasked{mask.data()}},
                     {"size then lexical", compare_size_then_lexical}};
  for (const auto& named : comparators) {
    SCOPED_TRACE(named.name);
    for (int round = 0; round < 100; ++round) {
      std::size_t n = rng() % 40;
      std::vector<PartSetBuffer> sets;
      for (std::size_t i = 0; i < n; ++i) {
        PartSetBuffer s = set_new(40);
        for (int p = 0; p < 40; ++p)
          if (rng() % 4 == 0) set_insert_part(s.data(), p);
        if (rng() % 3 == 0) set_put_flag(s.data(), kPrimeFlag);
        set_put_size_key(s.data(), static_cast<int>(rng() % 3));
        // a few duplicates
        if (i > 0 && rng() % 5 == 0) s = sets[rng() % i];
        sets.push_back(std::move(s));
      }
      std::vector<Word*> list;
      for (auto& s : sets) list.push_back(s.data());
      std::vector<Word*> before = list;
      sort_array(list.data(), list.size(), named.cmp);
      for (std::size_t i = 1; i < list.size(); ++i) ASSERT_LE(named.cmp(list[i - 1], list[i]), 0) << round;
      std::sort(before.begin(), before.end());
      std::vector<Word*> sorted = list;
      std::sort(sorted.begin(), sorted.end());
      ASSERT_EQ(sorted, before);
    }
  }
}

}  // namespace sort_test
}  // namespace drom::cube
