// The cascade chain's partial signals (MakeCascadeCluster), the one-block question of the
// placer (FitsInOneLab) and the expander-candidate class it decides, as tables.
#include <gtest/gtest.h>

#include "fitters/small/design.hpp"
#include "fitters/small/tests/design_support.hpp"
#include "tests/support/numbered_name.hpp"

namespace drom::small {
namespace partial_test {

using testing::Signals;

// Makes an equation with a single ON cube and hands its ownership to the caller. The cluster that
// will store the equation must be the one passed as owner.
std::unique_ptr<Equation> equation(Cluster& owner, const std::string& on) {
  auto e = std::make_unique<Equation>(&owner);
  e->AddOn(Cover(on));
  return e;
}

TEST(PartialTest, CascadePartialSignals) {
  struct Case {
    const char* what;
    bool with_control;
    bool xor_halves;
    bool off_implemented;
    bool empty_terms;
  } cases[] = {
      {"at the target: a copy with the controls", true, false, false, false},
      {"elsewhere: a node of the name", false, false, false, false},
      {"an XOR signal at the target keeps X1, the terms are X2", true, true, false, false},
      {"a signal implemented in its OFF set", false, false, true, false},
      {"no terms: no partial signal", true, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new four-column design for each row, so the split list starts empty and the size checked
    // below counts one call only.
    Signals s(4);
    Cluster& y = s.add("y", 0, s.pin(3), {"11--", "--11"});
    y.reg_type = reg::kD;
    y.clock = equation(y, "1---");
    y.reset = equation(y, "-0--");
    // The assertion guards this row's precondition: the later checks pick the set to inspect from
    // ImplementedSet, so without it the row could pass while testing the ON path again.
    if (c.off_implemented) {  // four ON terms, two OFF terms
      y.main->on.clear();
      for (const char* t : {"11--", "--11", "1-1-", "-1-1"}) y.main->AddOn(Cover(t));
      for (const char* t : {"0-0-", "-0-0"}) y.main->AddOff(Cover(t));
      ASSERT_EQ(y.ImplementedSet(), implemented::kOff);
    }
    // y.main stays in place beside the two halves, so the null main expected of the partial shows
    // that the halves take precedence over it.
    if (c.xor_halves) {
      y.x1 = equation(y, "1-1-");
      y.x1->x_part = 1;
      y.x2 = equation(y, "-1-1");
      y.x2->x_part = 2;
    }
    // Neither cube occurs in y's own equations, so finding them in the partial proves they came
    // from the argument and were not copied from y.
    const std::vector<std::string> terms =
        c.empty_terms ? std::vector<std::string>{} : std::vector<std::string>{"1--1", "-11-"};
    Cluster* p = s.design.MakeCascadeCluster(y, terms, c.with_control);
    // The null result leaves nothing to inspect, and the checks below dereference p, so the row
    // ends here.
    if (c.empty_terms) {
      EXPECT_EQ(p, nullptr);
      EXPECT_TRUE(s.design.split.empty());
      continue;
    }
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(s.design.split.size(), 1u);
    // The design owns the partial through its split list; the returned pointer is only a view of
    // that entry.
    EXPECT_EQ(p, s.design.split.front().get());
    EXPECT_EQ(p->name, "y");
    EXPECT_EQ(p->number, c.with_control ? y.number : 0);
    EXPECT_EQ(p->IsNode(), !c.with_control);
    EXPECT_EQ(p->reg_type, c.with_control ? reg::kD : reg::kCom);
    EXPECT_EQ(p->clock != nullptr, c.with_control);
    EXPECT_EQ(p->reset != nullptr, c.with_control);
    if (c.with_control) {
      EXPECT_TRUE(p->clock->SameAs(*y.clock));
    }
    const Equation* share = c.xor_halves ? p->x2.get() : p->main.get();
    ASSERT_NE(share, nullptr);
    EXPECT_EQ(share->owner, p);
    // The terms belong in whichever set y implements and the opposite set stays empty: in the OFF
    // row, off holds 1--1 and -11- while on has no cubes.
    const bool off = y.ImplementedSet() == implemented::kOff;
    EXPECT_EQ(CoverTexts(off ? share->off : share->on), terms);
    EXPECT_TRUE((off ? share->on : share->off).empty());
    if (c.xor_halves) {
      ASSERT_NE(p->x1, nullptr);
      EXPECT_TRUE(p->x1->SameAs(*y.x1));
      EXPECT_EQ(p->main, nullptr);
    }
  }
}

TEST(PartialTest, FitsInOneLabAndExpanderCandidates) {
  struct Case {
    const char* what;
    std::vector<int> macrocells;  // of the sharers; 0 unplaced
    // Five terms make a sharer count as two macrocells, so eight sharers need 16 and still fit one
    // block, while nine need 18 and do not.
    int terms;                    // of each sharer
    bool fits;
  } cases[] = {
      {"placed in block A", {1, 16}, 5, true},
      {"placed in block B", {17, 32}, 5, true},
      {"across the blocks", {16, 17}, 5, false},
      {"one placed, one not", {20, 0}, 5, true},
      {"seventeen macrocells", {1, 2, 3, 4, 5, 6, 7, 8, 9}, 5, false},  // 9 x 2
      {"sixteen macrocells", {1, 2, 3, 4, 5, 6, 7, 8}, 5, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Signals s(4);
    std::vector<Cluster*> sharers;
    for (std::size_t i = 0; i < c.macrocells.size(); ++i) {
      std::vector<std::string> cubes;
      for (int t = 0; t < c.terms; ++t) cubes.push_back(s.cube(t));
      const int mc = c.macrocells[i];
      // Macrocell 0 bypasses the pin lookup and passes pin 0, which leaves the sharer unplaced.
      sharers.push_back(&s.add(test_support::numbered("y", i), 0, mc == 0 ? 0 : s.pin(mc), cubes));
    }
    EXPECT_EQ(s.design.FitsInOneLab(sharers), c.fits);
    Cluster& x = s.add("x", 1, 0, {"1-0-"});
    // Checked before any sharers are attached, so a later false can come only from their failing
    // to fit in one block.
    EXPECT_TRUE(x.IsExpanderCandidate(s.design));
    x.sharers = sharers;
    EXPECT_EQ(x.IsExpanderCandidate(s.design), c.fits);
  }
}

TEST(PartialTest, ExpanderCandidateClass) {
  struct Case {
    const char* what;
    int kind;
    int reg_type;
    std::vector<std::string> cubes;
    bool candidate;
  } cases[] = {
      {"a node of one term", 1, reg::kCom, {"1-0-"}, true},
      {"a node of two terms", 1, reg::kCom, {"1-0-", "-1-1"}, false},
      {"a pin of one term", 0, reg::kCom, {"1-0-"}, false},
      {"a registered node", 1, reg::kD, {"1-0-"}, false},
  };
  // Each rejected row differs from the accepted first one in a single property (term count, kind
  // or register type), so each condition is tested alone. No sharers are attached, which keeps
  // placement out of the answer.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Signals s(4);
    Cluster& x = s.add("x", c.kind, 0, c.cubes);
    x.reg_type = c.reg_type;
    EXPECT_EQ(x.IsExpanderCandidate(s.design), c.candidate);
  }
}

}  // namespace partial_test
}  // namespace drom::small
