// The complement of a cube list, against brute force and on hand cases.
#include "fitters/minimizer/unate/complement.hpp"

#include <gtest/gtest.h>

#include "fitters/minimizer/unate/tests/unate_test_util.hpp"

namespace drom::cube {
namespace complement_test {

using testing::cover_from_text;
using testing::cover_text;
using testing::CubeRandom;
using testing::make_space;
using testing::minterms_of;

struct NamedPolicy {
  const char* name;
  UnatePolicy policy;
};

std::vector<NamedPolicy> both_policies() {
  // The Espresso settings without a unate complement hook split unate lists as well, so
  // both merge rules and both lifting rules are exercised.
  return {{"logic", logic_minimizer_unate_policy()}, {"espresso", espresso_unate_policy(nullptr)}};
}

Family complement_of(CubeContext& ctx, const UnatePolicy& policy, SetFamily& f) {
  return complement_cover(ctx, policy, cube_list_from_cover(ctx, f));
}

TEST(ComplementCover, IsDisjointFromTheCoverAndFillsTheSpace) {
  for (const auto& [name, policy] : both_policies()) {
    CubeRandom random(17);
    for (int trial = 0; trial < 150; ++trial) {
      CubeContext ctx;
      int binary = 1 + random.below(10);
      make_space(ctx, binary, 1 + random.below(4));
      Family f = random.cover(ctx, random.below(14), 20 + random.below(60));
      SCOPED_TRACE(::testing::Message() << name << " trial " << trial << " binary " << binary);
      Family c = complement_of(ctx, policy, *f);
      auto on = minterms_of(ctx, *f);
      auto off = minterms_of(ctx, *c);
      for (std::size_t m = 0; m < on.size(); ++m) {
        ASSERT_NE(on[m], off[m]) << "minterm " << m << (on[m] ? " in both" : " in neither");
      }
    }
  }
}

TEST(ComplementCover, HandCases) {
  struct Case {
    std::vector<std::string> cover;
    std::vector<std::string> complement;
  };
  const std::vector<Case> cases = {
      {{}, {"--"}},                  // empty list: one full cube
      {{"--"}, {}},                  // a full cube: empty cover
      {{"0-"}, {"1-"}},              // one cube
      {{"00", "11"}, {"01", "10"}},  // split on the first variable, halves not raised
      {{"1-", "-1"}, {"00"}},        // unate: split on variable 0 at part 0
      {{"0-", "1-"}, {}},            // one active variable
  };
  for (const auto& [name, policy] : both_policies()) {
    for (const auto& c : cases) {
      CubeContext ctx;
      make_space(ctx, 2, 0);
      Family f = cover_from_text(ctx, c.cover);
      Family r = complement_of(ctx, policy, *f);
      EXPECT_EQ(cover_text(ctx, *r), c.complement) << name << " cover of " << c.cover.size();
    }
  }
}

TEST(ComplementCover, ColumnOfZerosIsFactoredOut) {
  // No cube holds value 1 of the first variable: its complement cube comes last.
  CubeContext ctx;
  make_space(ctx, 3, 0);
  Family f = cover_from_text(ctx, {"00-", "0-1"});
  Family r = complement_of(ctx, logic_minimizer_unate_policy(), *f);
  ASSERT_GE(r->count, 1);
  EXPECT_EQ(testing::cube_text(ctx, r->set_at(r->count - 1)), "1--");
  auto on = minterms_of(ctx, *f);
  auto off = minterms_of(ctx, *r);
  for (std::size_t m = 0; m < on.size(); ++m) EXPECT_NE(on[m], off[m]);
}

TEST(ComplementCover, UnateLeafHookReceivesUnateLists) {
  CubeContext ctx;
  make_space(ctx, 2, 0);
  int calls = 0;
  UnatePolicy policy = espresso_unate_policy([&calls](CubeContext& c, CubeList list) {
    ++calls;
    return complement_cover(c, logic_minimizer_unate_policy(), std::move(list));
  });
  Family f = cover_from_text(ctx, {"1-", "-1"});
  Family r = complement_of(ctx, policy, *f);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(cover_text(ctx, *r), std::vector<std::string>{"00"});
}

TEST(ComplementSingleCube, OneCubePerConstrainedVariable) {
  CubeContext ctx;
  make_space(ctx, 2, 3);
  PartSetBuffer c = testing::cube_from_text(ctx, "0- 100");
  Family r = complement_single_cube(ctx, c.data());
  EXPECT_EQ(cover_text(ctx, *r), (std::vector<std::string>{"1- 111", "-- 011"}));
}

}  // namespace complement_test
}  // namespace drom::cube
