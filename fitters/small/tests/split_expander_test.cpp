// The foldback stages of splitting: a sum made one product of complemented cubes (the
// cubes of several literals as expander nodes), and an overflow folded into one expander
// whose inverted product is its sum. Functions are compared with berkeley-abc by the
// splitting tests; here the shapes the stages leave.
#include <gtest/gtest.h>

#include "fitters/small/design.hpp"
#include "fitters/small/fitter_settings.hpp"
#include "fitters/small/name_table.hpp"
#include "fitters/small/split_stages.hpp"
#include "fitters/small/tests/design_support.hpp"

namespace drom::small {
namespace split_expander_test {

using testing::Logged;
using testing::Signals;

TEST(SplitExpanderTest, ComplementProductOfASum) {
  struct Case {
    const char* what;
    std::vector<std::string> cubes;
    int x_part;
    bool done;
    std::vector<std::string> nodes;  // ON cubes of the new expanders
    std::string product;
  } cases[] = {
      {"a.b + c' + d", {"11----", "--0---", "---1--"}, 0, true, {"11-----"}, "--10--0"},
      {"a.b + c.d'", {"11----", "--10--"}, 0, true, {"11------", "--10----"}, "------00"},
      {"e' + f", {"----0-", "-----1"}, 0, true, {}, "----10"},
      {"a + a' is no product", {"1-----", "0-----", "-1----"}, 0, false, {}, ""},
      {"an X part", {"11----", "--1---"}, 1, false, {}, ""},
      {"an empty set", {}, 0, false, {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Signals s(6);
    Cluster& y = s.add("y", 0, 0, c.cubes);
    y.main->x_part = c.x_part;
    Logged l;
    std::vector<std::string> cubes;
    std::string product;
    const std::size_t clusters = s.design.clusters.size();
    ASSERT_EQ(ComplementProduct(s.design, *y.main, cubes, product, l.log), c.done);
    EXPECT_EQ(s.design.clusters.size() - clusters, c.nodes.size());
    if (!c.done) continue;
    EXPECT_EQ(product, c.product);
    for (std::size_t n = 0; n < c.nodes.size(); ++n) {
      const Cluster& node = *s.design.clusters[clusters + n];
      EXPECT_EQ(node.name, "y_" + std::to_string(n));
      EXPECT_NE(node.expander_column, -1);
      EXPECT_EQ(CoverTexts(node.main->on), std::vector<std::string>{c.nodes[n]});
    }
    ASSERT_TRUE(y.main->SetSingleProduct(cubes, product));
    EXPECT_EQ(CoverTexts(y.main->off), std::vector<std::string>{c.product});
    EXPECT_EQ(y.main->ImplementedSet().size(), 1u);
    EXPECT_EQ(s.design.CheckInvariants(), std::vector<std::string>{});
  }
}

// An equation of eight terms keeps four and takes the fifth from one expander whose
// product is the complement of the other four; the sub-pass and the name lists choose
// the stages.
TEST(SplitExpanderTest, OverflowBecomesOneExpander) {
  struct Case {
    const char* what;
    int sub_pass;
    int foldback;
    std::vector<std::string> expander_names;
    std::size_t terms;  // of y after splitting
    bool expanders;
  } cases[] = {
      {"sub-pass 2, foldback on", 2, 1, {}, 5, true},
      {"sub-pass 1, foldback on", 1, 1, {}, 1, true},
      {"foldback off: nodes of five", 1, 0, {}, 5, false},
      {"listed in the expander list", 2, 0, {"Y"}, 5, true},
      {"lists that name another signal", 2, 0, {"z"}, 5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Signals s(6);
    Cluster& y = s.add("y", 0, 0,
                       {"11----", "1-1---", "1--1--", "1---1-", "-11---", "-1-1--", "-1--1-", "--11--"});
    FitterSettings settings;
    settings.foldback_logic.value = c.foldback;
    if (!c.expander_names.empty()) {
      AllocNameTable(settings.expander);
      AllocNameTable(settings.foldback_logic.names);
      for (const std::string& n : c.expander_names) {
        settings.expander->Add(n);
        settings.foldback_logic.names->Add(n);
      }
    }
    Logged l;
    bool split = false;
    ASSERT_EQ(s.design.SplitDesignEquations(c.sub_pass, settings, split, l.log), 0);
    EXPECT_EQ(y.main->ImplementedSet().size(), c.terms);
    bool any_expander = false;
    for (const auto& node : s.design.clusters) {
      if (!node->IsNode()) continue;
      any_expander = any_expander || node->expander_column != -1;
      std::vector<Equation*> left;
      node->SplitCheck(s.design, left, l.log);
      EXPECT_TRUE(left.empty()) << node->name;
    }
    EXPECT_EQ(any_expander, c.expanders);
    EXPECT_EQ(l.report.str().find("ERROR"), std::string::npos) << l.report.str();
    EXPECT_EQ(s.design.CheckInvariants(), std::vector<std::string>{});
  }
}

}  // namespace split_expander_test
}  // namespace drom::small
