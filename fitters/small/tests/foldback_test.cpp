// Shared foldback expanders: cube groups C·a + C·b + ... become C·x with an expander node
// x = a + b + ... (its single OFF cube, inverted by the device). The design with its new
// nodes composed into their users keeps its ON and OFF rows (berkeley-abc); foldback
// logic off changes nothing.
#include <gtest/gtest.h>

#include <filesystem>

#include "fitters/small/design.hpp"
#include "fitters/small/fitter_settings.hpp"
#include "fitters/small/tests/design_support.hpp"
#include "fitters/small/tests/fitter_support.hpp"
#include "tests/support/pla_abc.hpp"

namespace drom::small {
namespace foldback_test {

namespace fs = std::filesystem;
using testing::build;
using testing::Built;
using testing::write;

class FoldbackTest : public testing::FitterTest {
 protected:
  // The nodes FoldbackLogic made.
  int fold_and_check(const std::string& text, int foldback) {
    Built b;
    build(b, text);
    EXPECT_EQ(b.result, 0) << b.err.str();
    if (b.result != 0) return -1;
    const std::string before = write(b.pla);
    FitterSettings s;
    s.foldback_logic.value = foldback;
    const std::size_t clusters = b.design->clusters.size();
    EXPECT_EQ(b.design->FoldbackLogic(s, b.log), 0);
    EXPECT_EQ(b.design->CheckInvariants(), std::vector<std::string>{});
    const std::string after = write(b.design->BuildOutputPla("x.tt4", b.log));
    for (const char value : {'1', '0'}) {
      const int same = test_support::abc_same_composed(before, after, value, dir_ / "tools");
      if (same != 77) {
        EXPECT_EQ(same, 0) << "rows with " << value << "\n" << before << after;
      }
    }
    return static_cast<int>(b.design->clusters.size() - clusters);
  }
};

// y = c·a + c·b + d·e + d·f + g·h + g·i + j: seven terms.
const std::string kGroups =
    "#$ PINS 11 a b c d e f g h i j y\n.i 10\n.o 1\n.ilb a b c d e f g h i j\n.ob y\n"
    "1-1------- 1\n-11------- 1\n---11----- 1\n---1-1---- 1\n------11-- 1\n------1-1- 1\n---------1 1\n";

TEST_F(FoldbackTest, GroupsBecomeExpanders) {
  EXPECT_EQ(fold_and_check(kGroups, 0), 0);
  EXPECT_GE(fold_and_check(kGroups, 1), 1);
  Built b;
  build(b, kGroups);
  FitterSettings s;
  s.foldback_logic.value = 1;
  ASSERT_EQ(b.design->FoldbackLogic(s, b.log), 0);
  const Cluster& y = *b.design->FindByName("y");
  EXPECT_LE(y.PtNeed(*b.design), 5);
  for (const auto& c : b.design->clusters) {
    if (!c->IsNode()) continue;
    EXPECT_NE(c->expander_column, -1) << c->name;
    EXPECT_EQ(c->main->off.size(), 1u) << c->name;  // one product term, fed back inverted
    EXPECT_EQ(c->partner, "y");
  }
}

TEST_F(FoldbackTest, BenchmarksKeepTheirFunction) {
  const fs::path root = fs::path(DROM_SOURCE_DIR) / "tests/fixtures/pla";
  int made = 0;
  for (const char* name : {"berkeley/alu1.pla", "berkeley/m1.pla", "berkeley/sqr6.pla", "lgsynth91/rd53.pla",
                           "lgsynth91/5xp1.pla", "lgsynth91/con1.pla", "lgsynth91/misex1.pla"}) {
    SCOPED_TRACE(name);
    made += fold_and_check(test_support::with_pin_names(test_support::read_text(root / name)).text, 1);
  }
  EXPECT_GT(made, 0);
}

}  // namespace foldback_test
}  // namespace drom::small
