// Tautology, containment of a cube and the covering rows of a cube.
#include "fitters/minimizer/unate/tautology.hpp"

#include <gtest/gtest.h>

#include "fitters/minimizer/unate/tests/unate_test_util.hpp"

namespace drom::cube {
namespace tautology_test {

using testing::cover_from_text;
using testing::cube_from_text;
using testing::CubeRandom;
using testing::make_space;
using testing::minterms_of;
using testing::minterms_of_cubes;

// Checks the tautology test, the containment of a cube in a cover, and the rows that describe
// which candidate cubes cover a given cube. Most tests expand a random cover into one flag per
// minterm and derive the expected answer from that, which is why the cube spaces stay small. The
// witness tests first write flags and numbers into the cubes of the cover and only then build the
// list, because the returned rows are read by those numbers.
const UnatePolicy kLogic = logic_minimizer_unate_policy();
const UnatePolicy kEspresso = espresso_unate_policy(nullptr);

bool all_set(const testing::Minterms& m) {
  for (char b : m)
    if (b == 0) return false;
  return true;
}

TEST(TautologyCheck, AgreesWithBruteForce) {
  for (const UnatePolicy* policy : {&kLogic, &kEspresso}) {
    // The seed is the same for each policy, so both are tried on the same covers.
    CubeRandom random(5);
    int tautologies = 0;
    int others = 0;
    for (int trial = 0; trial < 400; ++trial) {
      CubeContext ctx;
      int binary = 1 + random.below(7);
      make_space(ctx, binary, 1 + random.below(4));
      // Dense covers of large cubes, so that both answers come up often.
      Family f = random.cover(ctx, random.below(4 * binary + 6), 45 + random.below(45));
      bool expected = all_set(minterms_of(ctx, *f));
      (expected ? tautologies : others)++;
      EXPECT_EQ(tautology_check(ctx, *policy, cube_list_from_cover(ctx, *f)), expected) << "trial " << trial;
    }
    // Guards the generator: if nearly all covers gave the same answer, the comparison above would
    // prove little.
    EXPECT_GT(tautologies, 40);
    EXPECT_GT(others, 40);
  }
}

TEST(TautologyCheck, HandCases) {
  struct Case {
    std::vector<std::string> cover;
    bool tautology;
  };
  const std::vector<Case> cases = {
      {{"0-", "1-"}, true},   // one active variable
      {{"0-", "-1"}, false},  // unate
      {{}, false},           {{"--"}, true}, {{"0--", "10-", "11-"}, true}, {{"00", "01", "10"}, false},
  };
  for (const auto& c : cases) {
    CubeContext small;
    // The space is as wide as the first cube's text; an empty cover has no text to measure and
    // gets two variables.
    make_space(small, static_cast<int>(c.cover.empty() ? 2 : c.cover.front().size()), 0);
    Family f = cover_from_text(small, c.cover);
    EXPECT_EQ(tautology_check(small, kLogic, cube_list_from_cover(small, *f)), c.tautology);
  }
}

TEST(TautologyCheck, DisjointSupportParts) {
  // Variables 0-1 and 2-3 form two independent parts: the union is a tautology exactly when
  // one part is.
  CubeContext ctx;
  make_space(ctx, 4, 0);
  // The first part is covered by 00, 01 and 1-, so the union is a tautology although the second
  // part lacks 01 and 10.
  Family f = cover_from_text(ctx, {"00--", "01--", "1---", "--00", "--11"});
  EXPECT_TRUE(tautology_check(ctx, kLogic, cube_list_from_cover(ctx, *f)));
  // The first part lacks 11 and the second lacks 10, so minterm 1110 is in no cube.
  Family g = cover_from_text(ctx, {"00--", "01--", "10--", "--00", "--11", "--01"});
  EXPECT_FALSE(tautology_check(ctx, kLogic, cube_list_from_cover(ctx, *g)));
  // Here the first part fails, as nothing covers variable 1 being 1, and the second part is
  // complete. An answer taken from the first part alone would be wrong.
  Family h = cover_from_text(ctx, {"00--", "10--", "--0-", "--10", "--11"});
  EXPECT_TRUE(tautology_check(ctx, kLogic, cube_list_from_cover(ctx, *h)));
}

TEST(TautologyCheck, CoversOfIndependentPartsAgreeWithBruteForce) {
  // Cubes of one or two literals, each within variables 0-3 or within 4-7: the best
  // variable has few zeros, so these lists are split into components.
  for (const UnatePolicy* policy : {&kLogic, &kEspresso}) {
    CubeRandom random(29);
    for (int trial = 0; trial < 150; ++trial) {
      CubeContext ctx;
      make_space(ctx, 8, 1);
      Family f = sf_create(ctx, 0, ctx.cube.size);
      int cubes = 6 + random.below(14);
      for (int i = 0; i < cubes; ++i) {
        std::string text(8, '-');
        int base = 4 * random.below(2);
        int literals = 1 + random.below(2);
        // Two literals may land on the same variable; the later one then overwrites the earlier
        // and the cube keeps a single literal.
        for (int l = 0; l < literals; ++l)
          text[static_cast<std::size_t>(base + random.below(4))] = random.below(2) != 0 ? '1' : '0';
        sf_add_set(ctx, f, cube_from_text(ctx, text).data());
      }
      bool expected = all_set(minterms_of(ctx, *f));
      EXPECT_EQ(tautology_check(ctx, *policy, cube_list_from_cover(ctx, *f)), expected) << "trial " << trial;
    }
  }
}

TEST(CoverContainsCube, AgreesWithBruteForce) {
  CubeRandom random(11);
  int contained = 0;
  for (int trial = 0; trial < 300; ++trial) {
    CubeContext ctx;
    make_space(ctx, 1 + random.below(8), 1 + random.below(4));
    // At least one cube is needed, since the member below is drawn modulo the count.
    Family f = random.cover(ctx, 1 + random.below(12), 40 + random.below(40));
    // One list serves both queries of a trial, so the first query must leave it usable for the
    // second.
    CubeList list = cube_list_from_cover(ctx, *f);
    // An outside cube, and a member of the list (tested against the other members).
    PartSetBuffer outside = random.cube(ctx, 20 + random.below(40));
    int member = random.below(f->count);
    // The member is left out by index, not by content, so a duplicate elsewhere in the cover still
    // covers it.
    std::vector<const Word*> others;
    for (int i = 0; i < f->count; ++i)
      if (i != member) others.push_back(f->set_at(i));
    // A cube is covered when none of its minterms is missing from the set; minterms outside the
    // cube are ignored.
    auto covered = [&](const Word* c, const testing::Minterms& on) {
      for (int m = 0; m < testing::minterm_count(ctx); ++m)
        if (testing::cube_has_minterm(ctx, c, m) && on[static_cast<std::size_t>(m)] == 0) return false;
      return true;
    };
    bool expected_outside = covered(outside.data(), minterms_of(ctx, *f));
    bool expected_member = covered(f->set_at(member), minterms_of_cubes(ctx, others));
    contained += expected_outside + expected_member;
    EXPECT_EQ(cover_contains_cube(ctx, kLogic, list, outside.data()), expected_outside) << trial;
    // Passes the row's own address. A copy with the same parts would count as an outside cube,
    // which the row itself covers.
    EXPECT_EQ(cover_contains_cube(ctx, kLogic, list, f->set_at(member)), expected_member) << trial;
  }
  EXPECT_GT(contained, 50);
}

// Numbers the candidates (flagged cubes) of a cover in their size keys.
void flag_candidates(SetFamily& f, const std::vector<int>& candidates) {
  // The number is the position in the candidate list, not the index in the cover: {1, 2, 3} gives
  // cube 1 the number 0.
  for (int number = 0; number < static_cast<int>(candidates.size()); ++number) {
    Word* q = f.set_at(candidates[static_cast<std::size_t>(number)]);
    set_put_flag(q, kRedundantFlag);
    set_put_size_key(q, number);
  }
}

// Starts with every candidate except the one under test, since a cube must not help to cover
// itself; with 3 parts and number 0 the row is {1, 2}.
WitnessTemplate template_without(int parts, int number) {
  WitnessTemplate t{set_new(parts), parts};
  for (int i = 0; i < parts; ++i)
    if (i != number) set_insert_part(t.row.data(), i);
  return t;
}

TEST(CubeCoverWitness, HandCase) {
  // c = -1 (candidate 0) is covered by 1- (present) together with 01 or 0- (candidates 1, 2):
  // one row in which neither of them is present.
  CubeContext ctx;
  make_space(ctx, 2, 0);
  Family f = cover_from_text(ctx, {"1-", "-1", "01", "0-"});
  // Cube 0 stays unflagged and therefore counts as present in every subset.
  flag_candidates(*f, {1, 2, 3});
  CubeList list = cube_list_from_cover(ctx, *f);
  Family rows = cube_cover_witness(ctx, list, f->set_at(1), template_without(3, 0));
  ASSERT_EQ(rows->count, 1);
  // Cube 1- leaves minterm 01 of c open, and candidates 1 and 2 both cover it, so both drop out of
  // the template {1, 2}. Only the empty subset lies inside an empty row, so either candidate is
  // enough.
  EXPECT_TRUE(set_is_empty(rows->set_at(0)));
  EXPECT_EQ(set_size_key(rows->set_at(0)), 1);
}

TEST(CubeCoverWitness, RowsDescribeEveryCoveringSubset) {
  // For every subset S of the other candidates: c is covered by the present cubes and S
  // exactly when S is inside no row.
  CubeRandom random(23);
  for (int trial = 0; trial < 120; ++trial) {
    CubeContext ctx;
    make_space(ctx, 2 + random.below(5), 1 + random.below(3));
    int n = 2 + random.below(6);
    // The first n cubes become candidates; up to three further cubes stay unflagged and are
    // present in every subset.
    Family f = random.cover(ctx, n + random.below(4), 40 + random.below(40));
    std::vector<int> candidates;
    for (int i = 0; i < n; ++i) candidates.push_back(i);
    flag_candidates(*f, candidates);
    CubeList list = cube_list_from_cover(ctx, *f);
    int c_number = random.below(n);
    const Word* c = f->set_at(c_number);
    Family rows = cube_cover_witness(ctx, list, c, template_without(n, c_number));
    SCOPED_TRACE(::testing::Message() << "trial " << trial);
    for (int r = 0; r < rows->count; ++r) EXPECT_FALSE(set_has_part(rows->set_at(r), c_number));
    // Bit i stands for candidate i, which is also cube i here. With n at most 7 there are at most
    // 128 subsets, and those containing c itself are skipped.
    for (unsigned subset = 0; subset < (1u << n); ++subset) {
      if ((subset >> c_number) & 1u) continue;
      std::vector<const Word*> cubes;
      for (int i = 0; i < f->count; ++i)
        if (i >= n || ((subset >> i) & 1u)) cubes.push_back(f->set_at(i));
      auto on = minterms_of_cubes(ctx, cubes);
      bool covered = true;
      for (int m = 0; m < testing::minterm_count(ctx) && covered; ++m)
        covered = !testing::cube_has_minterm(ctx, c, m) || on[static_cast<std::size_t>(m)] != 0;
      // With no rows this stays true even for the empty subset, which means the present cubes
      // alone cover c.
      bool outside_every_row = true;
      for (int r = 0; r < rows->count && outside_every_row; ++r) {
        // The subset is inside a row when the row has a part for each of its candidates; for
        // example {1} is inside {1, 2}, but {1, 3} is not.
        bool inside = true;
        for (int i = 0; i < n && inside; ++i)
          if (((subset >> i) & 1u) && !set_has_part(rows->set_at(r), i)) inside = false;
        if (inside) outside_every_row = false;
      }
      ASSERT_EQ(covered, outside_every_row) << "subset " << subset;
    }
  }
}

}  // namespace tautology_test
}  // namespace drom::cube
