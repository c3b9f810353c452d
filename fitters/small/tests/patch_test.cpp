// Patching control functions: two registers whose clocks are the same two-term function
// get one node for both, each clock becomes the node's literal, and the design with the
// node composed keeps its function (berkeley-abc, ON and OFF rows); the node-making mode
// of the run flips at every patching.
#include <gtest/gtest.h>

#include "fitters/small/design.hpp"
#include "fitters/small/tests/design_support.hpp"
#include "fitters/small/tests/fitter_support.hpp"
#include "fitters/small/tests/pla_abc.hpp"

namespace drom::small {
namespace {

using testing::build;
using testing::Built;
using testing::write;

class PatchTest : public testing::FitterTest {};

TEST_F(PatchTest, SameClocksShareOneNode) {
  const std::string text =
      "#$ PINS 6 a b c d q1 q2\n.i 4\n.o 4\n.ilb a b c d\n.ob q1.D q1.C q2.D q2.C\n"
      "---1 1010\n11-- 0101\n--1- 0101\n";
  Built b;
  std::ostringstream report;
  b.log.set_report(&report);
  build(b, text);
  ASSERT_EQ(b.result, 0) << b.err.str();
  const std::string before = write(b.pla);
  int node_mode = 0;
  bool repeat = false;
  ASSERT_EQ(b.design->PatchControlEquations(node_mode, repeat, b.log), 0);
  EXPECT_TRUE(repeat);
  EXPECT_EQ(node_mode, 1);
  EXPECT_EQ(
      report.str(),
      "q1.C equation needs patching.\nq2.C equation needs patching.\n2 control equations need patching\n\n");
  int nodes = 0;
  for (const auto& c : b.design->clusters) nodes += c->IsNode() ? 1 : 0;
  EXPECT_EQ(nodes, 1);
  const Cluster* node = b.design->FindByName("q1_0");
  ASSERT_NE(node, nullptr);
  for (const char* q : {"q1", "q2"}) {
    const Cluster& reg = *b.design->FindByName(q);
    ASSERT_EQ(reg.clock->on.size(), 1u) << q;
    EXPECT_EQ(reg.clock->on.front().text, "----1") << q;
    EXPECT_FALSE(reg.NeedsClkPt(*b.design) && reg.clock->on.size() > 1);
  }
  EXPECT_EQ(b.design->CheckInvariants(), std::vector<std::string>{});
  const std::string after = write(b.design->BuildOutputPla("x.tt4", b.log));
  for (const char value : {'1', '0'}) {
    const int same = testing::abc_same_composed(before, after, value, dir_ / "tools");
    if (same == 77) GTEST_SKIP() << "berkeley-abc is not installed";
    EXPECT_EQ(same, 0) << "rows with " << value << "\n" << before << after;
  }
  // Nothing left to patch: the mode stays.
  repeat = false;
  ASSERT_EQ(b.design->PatchControlEquations(node_mode, repeat, b.log), 0);
  EXPECT_FALSE(repeat);
  EXPECT_EQ(node_mode, 1);
}

}  // namespace
}  // namespace drom::small
