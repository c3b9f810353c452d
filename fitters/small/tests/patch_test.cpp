// Patching control functions: two registers whose clocks are the same two-term function
// get one node for both, each clock becomes the node's literal, and the design with the
// node composed keeps its function (berkeley-abc, ON and OFF rows); the node-making mode
// of the run flips at every patching, and its second mode builds a foldback-expander
// product instead of a node.
#include <gtest/gtest.h>

#include "fitters/small/design.hpp"
#include "fitters/small/tests/design_support.hpp"
#include "fitters/small/tests/fitter_support.hpp"
#include "tests/support/pla_abc.hpp"

namespace drom::small {
namespace patch_test {

using testing::build;
using testing::Built;
using testing::write;

class PatchTest : public testing::FitterTest {};

// The clocks a·b + c of q1 and q2: in node-making mode 0 one node of two terms, in mode 1
// a foldback-expander product (a·b as an expander of its own, c inverted, the product's
// expander read inverted as the sum).
TEST_F(PatchTest, SameClocksShareOneNode) {
  struct Case {
    int node_mode;
    std::vector<const char*> nodes;
    bool expanders;
    const char* clock;  // each register's clock after patching
  } cases[] = {
      {0, {"q1_0"}, false, "----1"},
      {1, {"q1_0", "q1_1"}, true, "-----1"},
  };
  const std::string text =
      "#$ PINS 6 a b c d q1 q2\n.i 4\n.o 4\n.ilb a b c d\n.ob q1.D q1.C q2.D q2.C\n"
      "---1 1010\n11-- 0101\n--1- 0101\n";
  for (const Case& c : cases) {
    SCOPED_TRACE("node-making mode " + std::to_string(c.node_mode));
    Built b;
    std::ostringstream report;
    b.log.set_report(&report);
    build(b, text);
    ASSERT_EQ(b.result, 0) << b.err.str();
    const std::string before = write(b.pla);
    int node_mode = c.node_mode;
    bool repeat = false;
    ASSERT_EQ(b.design->PatchControlEquations(node_mode, repeat, b.log), 0);
    EXPECT_TRUE(repeat);
    EXPECT_EQ(node_mode, 1 - c.node_mode);
    EXPECT_EQ(
        report.str(),
        "q1.C equation needs patching.\nq2.C equation needs patching.\n2 control equations need patching\n\n");
    std::vector<std::string> nodes;
    for (const auto& n : b.design->clusters) {
      if (!n->IsNode()) continue;
      nodes.push_back(n->name);
      EXPECT_EQ(n->expander_column != -1, c.expanders) << n->name;
    }
    EXPECT_EQ(nodes, std::vector<std::string>(c.nodes.begin(), c.nodes.end()));
    for (const char* q : {"q1", "q2"}) {
      const Cluster& reg = *b.design->FindByName(q);
      ASSERT_EQ(reg.clock->on.size(), 1u) << q;
      EXPECT_EQ(reg.clock->on.front().text, c.clock) << q;
    }
    EXPECT_EQ(b.design->CheckInvariants(), std::vector<std::string>{});
    const std::string after = write(b.design->BuildOutputPla("x.tt4", b.log));
    for (const char value : {'1', '0'}) {
      const int same = test_support::abc_same_composed(before, after, value, dir_ / "tools");
      if (same == 77) GTEST_SKIP() << "berkeley-abc is not installed";
      EXPECT_EQ(same, 0) << "rows with " << value << "\n" << before << after;
    }
    // Nothing left to patch: the mode stays.
    repeat = false;
    ASSERT_EQ(b.design->PatchControlEquations(node_mode, repeat, b.log), 0);
    EXPECT_FALSE(repeat);
    EXPECT_EQ(node_mode, 1 - c.node_mode);
  }
}

}  // namespace patch_test
}  // namespace drom::small
