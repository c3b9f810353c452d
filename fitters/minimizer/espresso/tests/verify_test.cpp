// The checks of a result and of a PLA's three sets.
#include "fitters/minimizer/espresso/verify.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "fitters/minimizer/espresso/tests/pla_test_util.hpp"

namespace drom::espresso {
namespace verify_test {

// A PLA read with its DC-set and OFF-set.
struct Read : pla_test::RunFixture {
  // EXPECT and not ASSERT, because gtest's fatal assertions need a function returning void and do
  // not compile in a constructor.
  explicit Read(const std::string& text, int type = pla_type::kFD) {
    EXPECT_EQ(read(text, type, true, true), 1);
  }
};

TEST(VerifyCover, MissingAndExtraMintermsAreReported) {
  struct Row {
    const char* result;
    const char* message;
  };
  // The old cover is 10 and 11. The result 1- equals no single old cube but is covered by the two
  // together. The result 11 loses minterm 10, and -- adds 0-, so each of these two fails in one
  // direction only.
  const Row rows[] = {
      {".i 2\n.o 1\n1- 1\n.e\n", ""},
      {".i 2\n.o 1\n11 1\n.e\n", "some minterm in Fold is not covered by F u Dold\n"},
      {".i 2\n.o 1\n-- 1\n.e\n", "some minterm in F is not covered by Fold u Dold\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.result);
    // Read again for each row, so that the output holds the messages of one comparison only.
    Read old(".i 2\n.o 1\n10 1\n11 1\n.e\n");
    std::istringstream in(row.result);
    std::unique_ptr<PlaRecord> result;
    // The result is read into the old PLA's run, so both covers lie in the same cube space and can
    // be compared part by part.
    ASSERT_EQ(pla_read_and_setup(old.run, in, false, false, 1, result), 1);
    const bool failed = verify_cover(old.run, *result->F, *old.pla->F, *old.pla->D);
    EXPECT_EQ(failed, *row.message != '\0');
    EXPECT_EQ(old.out.str(), row.message);
  }
}

// ON is 10 and DC is 0-, which leaves 11 for the OFF-set. The three sets are then pairwise
// disjoint and fill the space.
TEST(CheckSetConsistency, ReadSetsAreConsistent) {
  Read r(".i 2\n.o 1\n10 1\n0- -\n.e\n");
  EXPECT_FALSE(check_set_consistency(r.run, *r.pla));
  EXPECT_EQ(
      r.out.str(),
      "ON-SET and DC-SET are disjoint\nON-SET and OFF-SET are disjoint\nDC-SET and OFF-SET are disjoint\n"
      "Union of ON-SET, OFF-SET and DC-SET is the universe\n");
}

// Minterm 11 lies in both 1- and 11, which gives the overlap. With the DC-set emptied, 0- belongs
// to no set, which gives the gap.
TEST(CheckSetConsistency, OverlapAndGapAreReported) {
  Read r(".i 2\n.o 1\n.type fr\n1- 1\n11 0\n.e\n", 5);
  cube::sf_release(r.run.ctx, std::move(r.pla->D));
  // The check dereferences D, so the released family must be replaced by an empty one, not left
  // null.
  r.pla->D = cube::sf_create(r.run.ctx, 1, r.run.ctx.cube.size);
  EXPECT_TRUE(check_set_consistency(r.run, *r.pla));
  const std::string text = r.out.str();
  EXPECT_NE(text.find("Some minterm(s) belong to both the ON-SET and OFF-SET !\n"), std::string::npos);
  EXPECT_NE(text.find("There are minterms left un"), std::string::npos);
}

// The two covers are identical, yet the result is 1: a comparison that cannot be made counts as a
// failure.
TEST(PlaVerify, WithoutLabelsItCannotCompare) {
  Read a(".i 2\n.o 1\n1- 1\n.e\n");
  std::istringstream in(".i 2\n.o 1\n1- 1\n.e\n");
  std::unique_ptr<PlaRecord> b;
  ASSERT_EQ(pla_read_and_setup(a.run, in, true, false, 3, b), 1);
  EXPECT_EQ(PLA_verify(a.run, *a.pla, *b), 1);
  // The second PLA shares the first one's cube space: its size lines are ignored.
  EXPECT_EQ(a.err.str(),
            "extra .i ignored\nextra .o ignored\nWarning: cannot permute columns without names\n");
}

// PLA a is true for x = 1, y = 0. In b the first column is y, so 01 means y = 0, x = 1, the same
// function. Compared without the permutation, the two would differ.
TEST(PlaVerify, ColumnsArePermutedByTheirLabels) {
  Read a(".i 2\n.o 1\n.ilb x y\n.ob f\n10 1\n.e\n");
  std::istringstream in("01 1\n.e\n");
  std::unique_ptr<PlaRecord> b;
  ASSERT_EQ(pla_read_and_setup(a.run, in, true, false, 3, b), 1);
  // One label per part: two for each binary input and one for the output. The text of b names no
  // columns, so its order is set here, y before x.
  b->labels = {"y.bar", "y", "x.bar", "x", "f"};
  EXPECT_EQ(PLA_verify(a.run, *a.pla, *b), 0) << a.out.str() << a.err.str();
}

}  // namespace verify_test
}  // namespace drom::espresso
