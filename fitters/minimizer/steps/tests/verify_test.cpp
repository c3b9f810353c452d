// Verification of a minimized cover and the consistency report.
#include <gtest/gtest.h>

#include "brute_force.hpp"
#include "fitters/minimizer/steps/levels.hpp"

namespace drom::cube {
namespace verify_test {

using Cubes = std::vector<std::pair<std::string, std::string>>;

// One run of verify_cover: f is the new cover, fold the one it is compared with, d the don't-care
// cover. codes lists the expected errors in the order of their reports; an empty list also means
// that the call must return false.
struct VerifyCase {
  const char* name;
  Cubes f;
  Cubes fold;
  Cubes d;
  std::vector<int> codes;
};

class VerifyCases : public ::testing::TestWithParam<VerifyCase> {};

TEST_P(VerifyCases, ReportsTheExpectedCodes) {
  const VerifyCase& c = GetParam();
  CubeContext ctx(testing::throwing_policy());
  testing::init_space(ctx, 3, 2);
  MinState st(ctx, logic_minimizer_unate_policy());
  std::vector<int> codes;
  // The hook collects the codes in call order, so a wrong order fails the test as well as a wrong
  // code.
  st.report_error = [&](int code, std::string_view item) {
    EXPECT_TRUE(item.empty());
    codes.push_back(code);
  };
  Family F = testing::family_of(ctx, c.f);
  Family old = testing::family_of(ctx, c.fold);
  Family D = testing::family_of(ctx, c.d);
  // verify_cover returns true on a mismatch, so its result must be true exactly when codes are
  // expected.
  EXPECT_EQ(verify_cover(st, *F, *old, *D), !c.codes.empty());
  EXPECT_EQ(codes, c.codes);
}

// In equal_modulo_dc, 1-- is covered by 11- and 10- together, though neither holds it alone. In
// new_term_too_big, the 10- half of 1-- lies in neither the old cover nor d. In both, the covers
// have different outputs, and the second direction is checked although the first has failed, which
// gives two codes.
INSTANTIATE_TEST_SUITE_P(
    Verify, VerifyCases,
    ::testing::Values(
        VerifyCase{"equal_modulo_dc", {{"1--", "10"}}, {{"11-", "10"}, {"10-", "10"}}, {}, {}},
        VerifyCase{"grown_into_dc", {{"1--", "10"}}, {{"11-", "10"}}, {{"10-", "10"}}, {}},
        VerifyCase{"new_term_too_big", {{"1--", "10"}}, {{"11-", "10"}}, {}, {kErrorNewTermNotCovered}},
        VerifyCase{
            "old_term_lost", {{"11-", "10"}}, {{"11-", "10"}, {"0--", "01"}}, {}, {kErrorOldTermNotCovered}},
        VerifyCase{"both",
                   {{"11-", "10"}},
                   {{"0--", "01"}},
                   {},
                   {kErrorNewTermNotCovered, kErrorOldTermNotCovered}}),
    [](const ::testing::TestParamInfo<VerifyCase>& info) { return std::string(info.param.name); });

// One run of check_set_consistency on the covers f, d and r. The expected result is a field of its
// own because codes are reported for passed steps too, so a consistent case still has four of
// them.
struct ConsistencyCase {
  const char* name;
  Cubes f;
  Cubes d;
  Cubes r;
  std::vector<int> codes;
  bool inconsistent;
};

class ConsistencyCases : public ::testing::TestWithParam<ConsistencyCase> {};

TEST_P(ConsistencyCases, ReportsEveryStep) {
  const ConsistencyCase& c = GetParam();
  CubeContext ctx(testing::throwing_policy());
  testing::init_space(ctx, 2, 1);
  MinState st(ctx, logic_minimizer_unate_policy());
  std::vector<int> codes;
  st.report_error = [&](int code, std::string_view) { codes.push_back(code); };
  Family F = testing::family_of(ctx, c.f);
  Family D = testing::family_of(ctx, c.d);
  Family R = testing::family_of(ctx, c.r);
  EXPECT_EQ(check_set_consistency(st, *F, *D, *R), c.inconsistent);
  EXPECT_EQ(codes, c.codes);
}

// With two inputs there are four points. In consistent, 1-, 01 and 00 hold each point once. In
// on_meets_off, 1- and -0 share point 10 while the union is still complete, so only the second
// code changes. In hole, no two covers meet, but point 01 is in none of them, which alone makes
// the sets inconsistent.
INSTANTIATE_TEST_SUITE_P(
    Consistency, ConsistencyCases,
    ::testing::Values(
        ConsistencyCase{"consistent",
                        {{"1-", "1"}},
                        {{"01", "1"}},
                        {{"00", "1"}},
                        {kErrorFdDisjoint, kErrorFrDisjoint, kErrorDrDisjoint, kErrorFdrTautology},
                        false},
        ConsistencyCase{"on_meets_off",
                        {{"1-", "1"}},
                        {{"01", "1"}},
                        {{"-0", "1"}},
                        {kErrorFdDisjoint, kErrorFrOverlap, kErrorDrDisjoint, kErrorFdrTautology},
                        true},
        ConsistencyCase{"hole",
                        {{"1-", "1"}},
                        {},
                        {{"00", "1"}},
                        {kErrorFdDisjoint, kErrorFrDisjoint, kErrorDrDisjoint, kErrorFdrNotTautology},
                        true}),
    [](const ::testing::TestParamInfo<ConsistencyCase>& info) { return std::string(info.param.name); });

}  // namespace verify_test
}  // namespace drom::cube
