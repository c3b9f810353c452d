/*
 * Checks reduction, merging and ordering of set families, with hand-worked cases and with random
 * families compared against brute force. Rows are strings of 0 and 1: family_from turns them into
 * sets and rows_of reads them back, so results and expectations meet in the same text form. The
 * brute-force helpers work on the strings alone and share nothing with the set operations they
 * judge. Operations that rebuild a family take it by move, so a test goes on with the returned
 * family and builds a new one from the rows when it needs the input again.
 */
#include "fitters/minimizer/cube/containment.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "fitters/minimizer/cube/cube_context.hpp"
#include "fitters/minimizer/cube/tests/cube_test_util.hpp"

namespace drom::cube {
namespace containment_test {

using testing::family_from;
using testing::rows_of;
using testing::set_from_text;

// Both strings must have the same length, since b is read at the positions of a. A row is a subset
// of itself, which is why the callers skip equal rows.
bool text_subset(const std::string& a, const std::string& b) {
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] == '1' && b[i] != '1') return false;
  return true;
}

// The maximal distinct rows, by brute force.
std::set<std::string> maximal_rows(const std::vector<std::string>& rows) {
  std::set<std::string> distinct(rows.begin(), rows.end()), out;
  for (const auto& r : distinct) {
    bool contained = false;
    for (const auto& o : distinct)
      if (o != r && text_subset(r, o)) contained = true;
    if (!contained) out.insert(r);
  }
  return out;
}

// Mirror image of maximal_rows with the arguments of text_subset swapped: a row goes when it
// contains another one. From 01, 11 and 10 the rows 01 and 10 stay; an all-zero row would leave
// only itself.
std::set<std::string> minimal_rows(const std::vector<std::string>& rows) {
  std::set<std::string> distinct(rows.begin(), rows.end()), out;
  for (const auto& r : distinct) {
    bool containing = false;
    for (const auto& o : distinct)
      if (o != r && text_subset(o, r)) containing = true;
    if (!containing) out.insert(r);
  }
  return out;
}

// A part is 0 once in density draws on average, so a higher density gives fuller rows and more
// containment. It must not be 0, being the divisor. The generator comes by reference, so later
// calls continue its sequence.
std::vector<std::string> random_rows(std::mt19937& rng, int count, int parts, unsigned density) {
  std::vector<std::string> rows;
  for (int i = 0; i < count; ++i) {
    std::string r;
    for (int p = 0; p < parts; ++p) r += rng() % density == 0 ? '0' : '1';
    rows.push_back(r);
  }
  return rows;
}

TEST(Containment, HandCases) {
  CubeContext ctx;
  Family f = sf_drop_contained(ctx, family_from(ctx, {"01", "11", "10"}, 2));
  EXPECT_EQ(rows_of(*f), std::vector<std::string>{"11"});
  EXPECT_EQ(set_size_key(f->set_at(0)), 2);
  // Part 0 is the lowest bit, so 10 is the word 1 and 01 the word 2; with equal keys the ascending
  // order puts 10 first.
  Family g = sf_drop_containing(ctx, family_from(ctx, {"01", "11", "10"}, 2));
  EXPECT_EQ(rows_of(*g), (std::vector<std::string>{"10", "01"}));  // ascending: smaller word first
  // A family without sets has to pass through each step and stay empty.
  Family e = sf_drop_contained(ctx, sf_create(ctx, 0, 5));
  EXPECT_EQ(e->count, 0);
  e = sf_drop_duplicates(ctx, std::move(e));
  e = sf_sort_lexical(ctx, std::move(e));
  EXPECT_EQ(e->count, 0);
}

TEST(Containment, DuplicatesKeepTheFlagsOfTheLastAfterSorting) {
  CubeContext ctx;
  Family f = family_from(ctx, {"0110", "0110", "1000"}, 4);
  set_put_flag(f->set_at(0), kPrimeFlag);
  set_put_flag(f->set_at(1), kCoveredFlag);
  // Three elements are below the partition threshold of 4, so just the sentinel search and the
  // insertion pass run, and neither moves equal elements here. With more sets the survivor could
  // differ, as the sort is not stable.
  f = sf_drop_duplicates(ctx, std::move(f));
  ASSERT_EQ(rows_of(*f), (std::vector<std::string>{"0110", "1000"}));
  // The sort of three elements keeps equal ones in order: the covered one came second.
  EXPECT_TRUE(set_has_flag(f->set_at(0), kCoveredFlag));
  EXPECT_FALSE(set_has_flag(f->set_at(0), kPrimeFlag));
}

TEST(Containment, RandomFamiliesAgainstBruteForce) {
  // The fixed seed repeats the same families on each run, and the traced round number tells which
  // one failed.
  std::mt19937 rng(11);
  CubeContext ctx;
  for (int round = 0; round < 300; ++round) {
    // Up to 40 parts, so some rounds need a second data word; the count below can be 0, which
    // covers empty families too.
    int parts = 1 + static_cast<int>(rng() % 40);
    int count = static_cast<int>(rng() % 30);
    auto rows = random_rows(rng, count, parts, 2 + rng() % 3);
    SCOPED_TRACE(round);
    Family f = sf_drop_contained(ctx, family_from(ctx, rows, parts));
    auto got = rows_of(*f);
    EXPECT_EQ(std::set<std::string>(got.begin(), got.end()), maximal_rows(rows));
    // Comparing as std::set hides repeated rows, so the size is checked as well.
    EXPECT_EQ(got.size(), maximal_rows(rows).size());
    for (int i = 0; i < f->count; ++i) EXPECT_EQ(set_size_key(f->set_at(i)), set_count_bits(f->set_at(i)));
    // Strictly below 0: neighbours are in descending order and no two are equal.
    for (int i = 1; i < f->count; ++i) EXPECT_LT(compare_size_descending(f->set_at(i - 1), f->set_at(i)), 0);

    Family g = sf_drop_containing(ctx, family_from(ctx, rows, parts));
    auto got_min = rows_of(*g);
    EXPECT_EQ(std::set<std::string>(got_min.begin(), got_min.end()), minimal_rows(rows));
    EXPECT_EQ(got_min.size(), minimal_rows(rows).size());

    Family d = sf_drop_duplicates(ctx, family_from(ctx, rows, parts));
    EXPECT_EQ(static_cast<std::size_t>(d->count), std::set<std::string>(rows.begin(), rows.end()).size());
    // Released records go back to the context, so later rounds also run on reused ones.
    sf_release(ctx, std::move(f));
    sf_release(ctx, std::move(g));
    sf_release(ctx, std::move(d));
  }
}

TEST(Containment, UnionWithoutContainmentAgainstBruteForce) {
  std::mt19937 rng(5);
  CubeContext ctx;
  for (int round = 0; round < 200; ++round) {
    int parts = 1 + static_cast<int>(rng() % 12);
    auto rows_a = random_rows(rng, static_cast<int>(rng() % 15), parts, 2);
    auto rows_b = random_rows(rng, static_cast<int>(rng() % 15), parts, 2);
    // Forces a row common to both inputs, which the union must give once. It may already be gone
    // from a if another row there contains it.
    if (!rows_a.empty() && !rows_b.empty()) rows_b.push_back(rows_a[0]);  // a shared set
    SCOPED_TRACE(round);
    Family a = sf_drop_contained(ctx, family_from(ctx, rows_a, parts));
    Family b = sf_drop_contained(ctx, family_from(ctx, rows_b, parts));
    Family u = sf_union_no_containment(ctx, std::move(a), std::move(b));
    // The expectation starts from the unreduced rows. That is equivalent, because a row dropped
    // inside one operand lies in a larger row that is still there.
    auto all = rows_a;
    all.insert(all.end(), rows_b.begin(), rows_b.end());
    auto got = rows_of(*u);
    EXPECT_EQ(std::set<std::string>(got.begin(), got.end()), maximal_rows(all));
    EXPECT_EQ(got.size(), maximal_rows(all).size());
    for (int i = 1; i < u->count; ++i) EXPECT_LE(compare_size_descending(u->set_at(i - 1), u->set_at(i)), 0);
  }
}

TEST(Containment, ListOperations) {
  CubeContext ctx;
  Family f = family_from(ctx, {"1100", "0011", "1100", "1000"}, 4);
  SetList list = sf_to_sorted_list(ctx, *f, compare_size_descending);
  ASSERT_EQ(list_length(list), 4);
  EXPECT_EQ(list.back(), nullptr);
  EXPECT_EQ(list_drop_equal_neighbours(list, compare_size_descending), 3);
  // The vector size includes the closing null and list_length does not: three sets and the null
  // make 4.
  EXPECT_EQ(list.size(), 4u);
  // 1000 lies inside 1100 and goes, leaving the two sets of two parts.
  EXPECT_EQ(list_drop_contained(list), 2);
  Family r = list_to_sf(ctx, std::move(list), 2, 4);
  EXPECT_EQ(rows_of(*r), (std::vector<std::string>{"0011", "1100"}));

  Family x = family_from(ctx, {"011", "110"}, 3);  // ordered by descending size
  Family y = family_from(ctx, {"011", "001"}, 3);
  // The comparator ranks by the header's size key before it looks at the words, so the keys are
  // filled in here by hand.
  for (Family* fam : {&x, &y})
    for (int i = 0; i < (*fam)->count; ++i)
      set_put_size_key((*fam)->set_at(i), set_count_bits((*fam)->set_at(i)));
  SetList l1 = sf_to_list(ctx, *x);
  SetList l2 = sf_to_list(ctx, *y);
  SetList e;
  // 011 is in both lists, so it leaves them and goes to e once; l1 keeps 110 and l2 keeps 001.
  EXPECT_EQ(list_merge_sorted_unique(l1, l2, e, compare_size_descending), 1);
  EXPECT_EQ(list_length(l1), 1);
  EXPECT_EQ(list_length(l2), 1);
  ASSERT_EQ(list_length(e), 1);
  EXPECT_EQ(testing::set_bits(e[0], 3), "011");
  EXPECT_EQ(list_drop_contained_by_other(l2, l1), 1);  // 001 is not in 110: kept
}

TEST(Containment, IndexFollowsTheSurvivors) {
  CubeContext ctx;
  // 111 at position 1 contains the other three, so its entry 11 must move to the front of index
  // along with it.
  Family f = family_from(ctx, {"100", "111", "010", "011"}, 3);
  std::vector<int> index{10, 11, 12, 13};
  f = sf_drop_contained_indexed(ctx, std::move(f), index);
  EXPECT_EQ(rows_of(*f), std::vector<std::string>{"111"});
  EXPECT_EQ(index[0], 11);
}

TEST(Containment, MergeEqualOutsideVariable) {
  CubeContext ctx;
  int sizes[] = {2, 2, 3};  // two binary variables and a 3-part variable
  cube_structure_init(ctx, 3, 2, sizes);
  // The first four parts are the two binary variables. Three rows share 1001 and unite to 111 in
  // the last variable; two share 0110, and 001 with 100 gives 101.
  Family f = family_from(ctx, {"1001100", "1001010", "0110001", "1001001", "0110100"}, 7);
  f = sf_merge_equal_outside_var(ctx, std::move(f), 2);
  auto got = rows_of(*f);
  EXPECT_EQ(std::set<std::string>(got.begin(), got.end()), (std::set<std::string>{"1001111", "0110101"}));
  EXPECT_EQ(testing::set_bits(ctx.cube.temp_set(0), 7), "0000111");  // the mask was left in scratch 0
}

TEST(Containment, Orderings) {
  CubeContext ctx;
  Family f = family_from(ctx, {"100", "011", "110"}, 3);
  f = sf_sort_lexical(ctx, std::move(f));
  // As words the rows are 6, 3 and 1, since the leftmost character is the lowest bit.
  EXPECT_EQ(rows_of(*f), (std::vector<std::string>{"011", "110", "100"}));
  f = sf_sort_by_size(ctx, std::move(f), compare_size_ascending);
  EXPECT_EQ(rows_of(*f), (std::vector<std::string>{"100", "110", "011"}));
  // column counts 2, 2, 1: weights 100 -> 2, 011 -> 3, 110 -> 4
  f = sf_sort_by_column_weight(ctx, std::move(f), compare_size_descending);
  EXPECT_EQ(rows_of(*f), (std::vector<std::string>{"110", "011", "100"}));
  // The size key now holds the column weight, not the number of parts, which would be 2.
  EXPECT_EQ(set_size_key(f->set_at(0)), 4);
}

}  // namespace containment_test
}  // namespace drom::cube
