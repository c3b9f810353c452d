// Collapsing combinational nodes into their users keeps the function: the design written
// back after CollapseNodes, with its node columns composed into their users, equals the
// input (berkeley-abc), for the compiler's test designs and hand-written PLAs. The weight
// rule of the sub-passes, soft_buffer and the lists that keep a node.
#include <gtest/gtest.h>

#include "fitters/small/design.hpp"
#include "fitters/small/fitter_settings.hpp"
#include "fitters/small/tests/design_support.hpp"
#include "fitters/small/tests/fitter_support.hpp"
#include "tests/support/compiled_designs.hpp"
#include "tests/support/pla_abc.hpp"

namespace drom::small {
namespace collapse_test {

namespace fs = std::filesystem;
using testing::build;
using testing::Built;
using testing::write;

class CollapseTest : public testing::FitterTest {
 protected:
  // Collapses in the sub-pass and checks the function and the invariant; the report.
  std::string collapse_and_check(const std::string& text, int sub_pass, const FitterSettings& settings,
                                 int* collapsed = nullptr) {
    Built b;
    std::ostringstream report;
    b.log.set_report(&report);
    build(b, text);
    EXPECT_EQ(b.result, 0) << b.err.str();
    if (b.result != 0) return {};
    const std::string before = write(b.pla);
    const int clusters = static_cast<int>(b.design->clusters.size());
    EXPECT_EQ(b.design->CollapseNodes(sub_pass, settings, b.log), 0) << report.str();
    if (collapsed != nullptr) *collapsed = clusters - static_cast<int>(b.design->clusters.size());
    EXPECT_EQ(b.design->CheckInvariants(), std::vector<std::string>{});
    const std::string steps = report.str();
    const std::string after = write(b.design->BuildOutputPla("x.tt4", b.log));
    for (const char value : {'1', '0'}) {
      const int same = test_support::abc_same_composed(before, after, value, dir_ / "tools");
      if (same != 77) {
        EXPECT_EQ(same, 0) << "rows with " << value << "\n" << before << after;
      }
    }
    return steps;
  }
};

TEST_F(CollapseTest, CompilerDesignsKeepTheirFunction) {
  int with_nodes = 0;
  for (const test_support::CompiledDesign& design : test_support::compiled_designs(dir_)) {
    SCOPED_TRACE(design.name);
    const std::string pla = design.pla;
    if (pla.find(".J ") != std::string::npos) continue;  // refused: no J-K flip-flop
    int collapsed = 0;
    for (const int sub_pass : {1, 3}) collapse_and_check(pla, sub_pass, FitterSettings{}, &collapsed);
    if (pla.find("#$ NODES") != std::string::npos) ++with_nodes;
  }
  EXPECT_GE(with_nodes, 1);
}

// y = n & c and z = n # d over the node n = a # b: substituting n gives y two terms and z
// three; one macrocell each, so the weight stays. Taken in sub-passes 1 and 2; sub-pass 3
// takes only a collapse that lowers the weight.
const std::string kSmallNode =
    "#$ PINS 6 a b c d y z\n#$ NODES 1 n\n.i 5\n.o 3\n.ilb a b c d n\n.ob n y z\n"
    "1---- 100\n-1--- 100\n--1-1 010\n---1- 001\n----1 001\n";

TEST_F(CollapseTest, AnEqualWeightIsTakenBeforeSubPassThree) {
  for (const auto& [sub_pass, expected] : {std::pair{1, 1}, std::pair{2, 1}, std::pair{3, 0}}) {
    SCOPED_TRACE(sub_pass);
    int collapsed = -1;
    const std::string report = collapse_and_check(kSmallNode, sub_pass, FitterSettings{}, &collapsed);
    EXPECT_EQ(collapsed, expected);
    EXPECT_EQ(report, expected == 1 ? "\n*** n is collapsed ***\n" : "\n");
  }
}

// y = n over n = a1..a6 summed in pairs: six terms already need two macrocells in n; in y
// the six terms cost two macrocells against y's one, and n's own two go: the weight of the
// users rises by one macrocell. Taken in sub-passes 1 and 2, never in sub-pass 3.
TEST_F(CollapseTest, AWeightOneHigherIsTakenOnlyBeforeSubPassThree) {
  const std::string text =
      "#$ PINS 7 a b c d e f y\n#$ NODES 1 n\n.i 7\n.o 2\n.ilb a b c d e f n\n.ob n y\n"
      "1------ 10\n-1----- 10\n--1---- 10\n---1--- 10\n----1-- 10\n-----1- 10\n------1 01\n";
  for (const auto& [sub_pass, expected] : {std::pair{1, 1}, std::pair{2, 1}, std::pair{3, 0}}) {
    SCOPED_TRACE(sub_pass);
    int collapsed = -1;
    collapse_and_check(text, sub_pass, FitterSettings{}, &collapsed);
    EXPECT_EQ(collapsed, expected);
  }
}

TEST_F(CollapseTest, SoftBufferAndListsKeepNodes) {
  FitterSettings soft;
  soft.soft_buffer.value = 1;
  FitterSettings listed;
  AllocNameTable(listed.soft_buffer.names);
  listed.soft_buffer.names->Add("N");
  FitterSettings expander;
  AllocNameTable(expander.expander);
  expander.expander->Add("n");
  struct Case {
    const char* what;
    const FitterSettings* settings;
    std::string report;
  } cases[] = {
      {"soft_buffer on: nothing written, nothing changed", &soft, ""},
      {"named in the soft_buffer list", &listed, "\n"},
      {"named in the expander list", &expander, "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int collapsed = -1;
    EXPECT_EQ(collapse_and_check(kSmallNode, 1, *c.settings, &collapsed), c.report);
    EXPECT_EQ(collapsed, 0);
  }
}

}  // namespace collapse_test
}  // namespace drom::small
