// The text-cube routines: the edge cases of their descriptions as tables, and random covers
// of up to 12 inputs against the truth-table checker.
#include "fitters/small/cube_term.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "fitters/small/cover.hpp"
#include "fitters/small/log.hpp"
#include "tests/support/truth_table.hpp"

namespace drom::small {
namespace cube_term_test {

using Texts = std::vector<std::string>;

// Takes its argument by value, so sorting never reorders the caller's list.
Texts sorted(Texts t) {
  std::sort(t.begin(), t.end());
  return t;
}

// Drops the order of a list but keeps repeats, so a cube returned twice still fails a comparison.
Texts texts(const CubeList& list) { return sorted(CubeTexts(list)); }

TEST(CubeTermTest, EdgeCases) {
  const CubeTerm a = NewCubeTerm("1-");
  const CubeTerm b = NewCubeTerm("11");
  const CubeTerm c = NewCubeTerm("0-");
  // 1- holds the points 10 and 11; taking 11 away leaves 10. The next three cases are a disjoint
  // subtrahend (the cube comes back whole), one that contains the cube (nothing is left) and a
  // null one, which subtracts nothing.
  EXPECT_EQ(texts(SharpCube(a, &b)), Texts{"10"});
  EXPECT_EQ(texts(SharpCube(a, &c)), Texts{"1-"});
  EXPECT_EQ(texts(SharpCube(b, &a)), Texts{});
  EXPECT_EQ(texts(SharpCube(a, nullptr)), Texts{"1-"});
  EXPECT_EQ(texts(Complement(MakeCubeList({"1-", "-1"}))), Texts{"00"});
  // The empty list and the all-dash cube both give an empty result, so a caller cannot tell the
  // two apart from the complement alone.
  EXPECT_EQ(texts(Complement(MakeCubeList({}))), Texts{});
  EXPECT_EQ(texts(Complement(MakeCubeList({"--"}))), Texts{});

  // 10 and 11 differ in one column and merge to 1-. In the second list the all-dash cube absorbs
  // the others.
  Buckets merged = Bucketize(MakeCubeList({"10", "11"}), 2);
  MergeAdjacent(merged, 2);
  EXPECT_EQ(texts(Collect(std::move(merged), 2)), Texts{"1-"});
  Buckets with_all = Bucketize(MakeCubeList({"10", "--", "01"}), 2);
  MergeAdjacent(with_all, 2);
  EXPECT_EQ(texts(Collect(std::move(with_all), 2)), Texts{"--"});

  // The result holds the points lying in an odd number of cubes: 10 and 01 lie in one, 11 in two.
  // Adding -- raises every count by one, which flips the answer to 00 (one cube) and 11 (three).
  EXPECT_EQ(texts(ParityCover(MakeCubeList({"1-", "-1"}))), sorted({"10", "01"}));
  EXPECT_EQ(texts(ParityCover(MakeCubeList({"1-", "-1", "--"}))), sorted({"00", "11"}));
  EXPECT_EQ(texts(ParityCover(MakeCubeList({"--"}))), Texts{"--"});
  // The cubes are to be read as an exclusive sum: -- covers all four points once and 00 covers its
  // point a second time, cancelling it, which leaves 1- or -1.
  const std::optional<CubeList> esop = EsopFromCover({"1-", "-1"});
  ASSERT_TRUE(esop);
  EXPECT_EQ(texts(*esop), sorted({"00", "--"}));

  EXPECT_EQ(ComplementChar('0'), '1');
  EXPECT_EQ(ComplementChar('x'), '-');
  // Each column takes the literal of whichever cube has one; opposite literals, as in the next
  // case, give no cube at all.
  EXPECT_EQ(IntersectCubes("1-0", "-10"), std::optional<std::string>("110"));
  EXPECT_FALSE(IntersectCubes("1-", "0-"));
  CubeList dup = MakeCubeList({"1-", "0-", "1-"});
  RemoveDuplicates(dup);
  // Compared unsorted on purpose: the first of the equal cubes stays in its place.
  EXPECT_EQ(CubeTexts(dup), (Texts{"1-", "0-"}));
}

TEST(CoverTest, EdgeCases) {
  // Unlike IntersectCubes, opposite literals turn into a dash here, so the resulting text does not
  // show that the two covers were disjoint.
  Cover x("1-");
  IntersectInPlace(x, Cover("0-"));
  EXPECT_EQ(x.text, "--");
  Cover y("1-");
  IntersectInPlace(y, Cover("-0"));
  EXPECT_EQ(y.text, "10");
  // The shorter text grows to the length of the other, as if padded with dashes.
  Cover z("1");
  IntersectInPlace(z, Cover("-01"));
  EXPECT_EQ(z.text, "101");

  std::ostringstream out, err;
  Log log(out, err);
  // The last cover of a set is kept and the message goes to the error stream instead.
  CoverSet one = MakeCoverSet({"1-"});
  RemoveCoverText(one, "1-", log);
  EXPECT_EQ(CoverTexts(one), Texts{"1-"});
  EXPECT_EQ(err.str(), "The only Cover in an equation is being removed\n");
  CoverSet three = MakeCoverSet({"1-", "0-", "-1"});
  const Cover* first = &three.front();
  RemoveCoverText(three, "1-", log);
  EXPECT_EQ(CoverTexts(three), (Texts{"0-", "-1"}));
  EXPECT_EQ(&three.front(), first);  // the second's text moved into the first

  // Columns 0 and 1 each have a dash on just one side. In the next pair the covers differ by
  // literal value, not by dashes, hence -1 twice.
  EXPECT_EQ(TwoDashDifference(Cover("1-0"), Cover("-10")), std::make_pair(0, 1));
  EXPECT_EQ(TwoDashDifference(Cover("1-0"), Cover("0-0")), std::make_pair(-1, -1));
  EXPECT_EQ(SingleLiteralPos(Cover("--1-")), 2);
  EXPECT_EQ(SingleLiteralPos(Cover("-11-")), -1);
  EXPECT_EQ(CountColumn(MakeCoverSet({"1-", "0-", "-1"}), 0, '1'), 1);
  // 'x' counts literals of either value: column 0 reads 1, 0, dash, so two.
  EXPECT_EQ(CountColumn(MakeCoverSet({"1-", "0-", "-1"}), 0, 'x'), 2);
  EXPECT_TRUE(IsConstantTerm(MakeCoverSet({"---"})));
  // Columns 0 and 2 keep their literals; 1 and 3 take theirs from the second text.
  Cover fill("1-0-");
  FillDashes(fill, "0101");
  EXPECT_EQ(fill.text, "1101");

  CoverList counted;
  CoverSet terms = MakeCoverSet({"1-", "1-", "0-"});
  for (Cover& t : terms) counted.AddCounted(&t);
  EXPECT_EQ(counted.Size(), 2);
  EXPECT_EQ(counted.CountOf(Cover("1-")), 2);
  EXPECT_EQ(counted.CountOf(Cover("--")), -1);
  // The list was filled with addresses into terms, so the copy must come before the clear, or the
  // lookup below would read destroyed covers.
  counted.CopyCovers();
  terms.clear();
  EXPECT_TRUE(counted.Contains(Cover("0-")));
}

// Random covers of up to 12 inputs: every routine keeps or computes its function.
TEST(CubeTermTest, RandomCoversAgainstTheTruthTable) {
  std::mt19937 rng(2024);
  for (int round = 0; round < 120; ++round) {
    // Periods 12 here and 5 for the dashes share no factor, so the 120 rounds meet each of the 60
    // pairings twice.
    const int inputs = 1 + round % 12;
    const int cubes = 1 + static_cast<int>(rng() % 9);
    const double dashes = 0.3 + 0.1 * (round % 5);
    const Texts f = test_support::random_cover(rng, inputs, cubes, dashes);
    const Texts g = test_support::random_cover(rng, inputs, 1 + static_cast<int>(rng() % 5), dashes);
    SCOPED_TRACE(::testing::PrintToString(f) + " / " + ::testing::PrintToString(g));
    const test_support::Points pf = test_support::points_of(f, inputs);
    const test_support::Points pg = test_support::points_of(g, inputs);

    EXPECT_EQ(test_support::points_of(CubeTexts(Minimize(MakeCubeList(f))), inputs), pf) << "minimize";
    EXPECT_LE(Minimize(MakeCubeList(f)).size(), f.size());
    EXPECT_EQ(test_support::points_of(ComplementTexts(f), inputs), test_support::invert(pf)) << "complement";
    test_support::Points difference(pf.size());
    for (std::size_t i = 0; i < pf.size(); ++i) difference[i] = pf[i] && !pg[i];
    EXPECT_EQ(test_support::points_of(CubeTexts(Sharp(MakeCubeList(f), MakeCubeList(g))), inputs), difference)
        << "sharp";

    // With the third argument true the points are those in an odd number of cubes, the same
    // reading the esop needs below.
    const test_support::Points odd = test_support::points_of(f, inputs, true);
    EXPECT_EQ(test_support::points_of(CubeTexts(ParityCover(MakeCubeList(f))), inputs), odd) << "parity";
    const std::optional<CubeList> esop = EsopFromCover(f);
    ASSERT_TRUE(esop) << "esop gave up";
    EXPECT_EQ(test_support::points_of(CubeTexts(*esop), inputs, true), pf) << "esop";
    // ParityCover turns the exclusive sum back into an ordinary cover, so this one is read without
    // the flag.
    EXPECT_EQ(test_support::points_of(CubeTexts(ParityCover(*esop)), inputs), pf) << "parity of esop";
  }
}

// Larger covers: the Sharp tidies with a full minimization every 12th cube.
TEST(CubeTermTest, LongSubtrahends) {
  std::mt19937 rng(99);
  for (int round = 0; round < 6; ++round) {
    const int inputs = 10 + round % 3;
    // 30 to 55 cubes, so 12 fits in two to four times.
    const Texts f = test_support::random_cover(rng, inputs, 30 + 5 * round, 0.5);
    EXPECT_EQ(test_support::points_of(ComplementTexts(f), inputs),
              test_support::invert(test_support::points_of(f, inputs)));
    EXPECT_EQ(test_support::points_of(CubeTexts(Minimize(MakeCubeList(f))), inputs),
              test_support::points_of(f, inputs));
  }
}

// Cubes of more than 64 columns take the routines' general path, shorter ones the packed
// one: columns of '-' added in front change neither the result nor its order.
TEST(CubeTermTest, WideCubesGiveTheSameResults) {
  std::mt19937 rng(7100);
  const auto widened = [](const Texts& t) {
    Texts out;
    for (const std::string& c : t) out.push_back(std::string(62, '-') + c);
    return out;
  };
  for (int round = 0; round < 40; ++round) {
    // At least 3 inputs plus the 62 added dashes make 65 columns; with 2 the widened cubes would
    // be 64 wide and no longer reach the general path.
    const int inputs = 3 + round % 8;
    const Texts f =
        test_support::random_cover(rng, inputs, 4 + static_cast<int>(rng() % 12), 0.3 + 0.1 * (round % 4));
    const Texts g = test_support::random_cover(rng, inputs, 1 + static_cast<int>(rng() % 6), 0.4);
    SCOPED_TRACE(::testing::PrintToString(f) + " / " + ::testing::PrintToString(g));
    // Uses CubeTexts rather than the sorting helper, which would hide a change of order.
    EXPECT_EQ(CubeTexts(Minimize(MakeCubeList(widened(f)))), widened(CubeTexts(Minimize(MakeCubeList(f)))));
    EXPECT_EQ(ComplementTexts(widened(f)), widened(ComplementTexts(f)));
    EXPECT_EQ(CubeTexts(Sharp(MakeCubeList(widened(f)), MakeCubeList(widened(g)))),
              widened(CubeTexts(Sharp(MakeCubeList(f), MakeCubeList(g)))));
    EXPECT_EQ(CubeTexts(ParityCover(MakeCubeList(widened(f)))),
              widened(CubeTexts(ParityCover(MakeCubeList(f)))));
  }
}

}  // namespace cube_term_test
}  // namespace drom::small
