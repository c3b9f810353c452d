// Product-term sharing and splitting: after SplitDesignEquations every equation outside
// the cascade and XOR-collapsed lists fits its macrocell, and the design, its new nodes
// composed into their users, has the function of the input (berkeley-abc, ON and OFF
// rows), with nodes of five terms and with foldback expanders. The edge cases as tables:
// 13 cubes split 4, 5, 5; three equations sharing two cubes get one "common" node, two
// equations do not.
#include <gtest/gtest.h>

#include <filesystem>

#include "fitters/small/design.hpp"
#include "fitters/small/fitter_settings.hpp"
#include "fitters/small/tests/design_support.hpp"
#include "fitters/small/tests/fitter_support.hpp"
#include "tests/support/compiled_designs.hpp"
#include "tests/support/pla_abc.hpp"
#include "tests/support/numbered_name.hpp"

namespace drom::small {
namespace split_test {

namespace fs = std::filesystem;
using testing::build;
using testing::Built;
using testing::Signals;
using testing::write;

std::vector<std::string> on_texts(const Cluster& c) { return CoverTexts(c.main->on); }

// Every equation that must fit its macrocell fits it.
void expect_all_fit(Design& d, Log& log) {
  for (Cluster* c : d.logic) {
    if (std::find(d.cascade.begin(), d.cascade.end(), c) != d.cascade.end()) continue;
    std::vector<Equation*> left;
    c->SplitCheck(d, left, log);
    EXPECT_TRUE(left.empty()) << c->name << " still needs splitting";
  }
}

TEST(SplitTest, ThirteenCubesSplitFourFiveFive) {
  Signals s(4);
  Cluster& y = s.add("y", 0, 0, 13);
  std::ostringstream out, err;
  Log log(out, err);
  bool split = false;
  ASSERT_EQ(s.design.SplitDesignEquations(1, FitterSettings{}, split, log), 0);
  EXPECT_TRUE(split);
  std::vector<std::size_t> sizes;
  for (const char* name : {"y_0", "y_1", "y_2"}) {
    const Cluster* node = s.design.FindByName(name);
    ASSERT_NE(node, nullptr) << name;
    EXPECT_EQ(node->partner, "y");
    sizes.push_back(node->main->on.size());
  }
  EXPECT_EQ(sizes, (std::vector<std::size_t>{4, 5, 5}));
  EXPECT_EQ(y.main->on.size(), 2u);
  EXPECT_EQ(s.design.FindByName("y_3"), nullptr);
  EXPECT_EQ(s.design.CheckInvariants(), std::vector<std::string>{});
  expect_all_fit(s.design, log);
}

TEST(SplitTest, CommonNodesForThreeEquationsNotTwo) {
  struct Case {
    const char* what;
    int equations;
    bool common;
  } cases[] = {{"three equations sharing two cubes", 3, true}, {"two equations sharing two cubes", 2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Signals s(6);
    const std::string a = s.cube(100), b = s.cube(101);
    for (int k = 0; k < c.equations; ++k) {
      std::vector<std::string> cubes = {a, b};
      for (int t = 0; t < 4; ++t) cubes.push_back(s.cube(10 * k + t));
      s.add(test_support::numbered("y", k), 0, 0, cubes);
    }
    std::ostringstream out, err;
    Log log(out, err);
    bool split = false;
    ASSERT_EQ(s.design.SplitDesignEquations(1, FitterSettings{}, split, log), 0);
    const Cluster* common = s.design.FindByName("common_0");
    EXPECT_EQ(common != nullptr, c.common);
    if (common != nullptr) {
      EXPECT_EQ(on_texts(*common), (std::vector<std::string>{a + "-", b + "-"}));
      const std::string literal = std::string(6, '-') + "1";
      for (int k = 0; k < c.equations; ++k) {
        const Cluster& y = *s.design.FindByName(test_support::numbered("y", k));
        EXPECT_EQ(y.main->on.size(), 5u);
        EXPECT_TRUE(ListHasText(y.main->on, Cover(literal)));
        EXPECT_FALSE(ListHasText(y.main->on, Cover(a + "-")));
      }
    }
    EXPECT_EQ(s.design.CheckInvariants(), std::vector<std::string>{});
    expect_all_fit(s.design, log);
  }
}

// An X2 half shares its macrocell with X1 (PT1): five terms are one too many.
TEST(SplitTest, AnXorHalfOfFiveTermsIsSplit) {
  Signals s(4);
  Cluster& y = s.add("y", 0, 0, 0);
  y.main.reset();
  y.x1 = std::make_unique<Equation>(&y);
  y.x1->x_part = 1;
  y.x1->AddOn(Cover(s.cube(20)));
  y.x2 = std::make_unique<Equation>(&y);
  y.x2->x_part = 2;
  for (int t = 0; t < 5; ++t) y.x2->AddOn(Cover(s.cube(t)));
  s.design.SortClusters();
  std::ostringstream out, err;
  Log log(out, err);
  bool split = false;
  EXPECT_EQ(s.design.SplitDesignEquations(1, FitterSettings{}, split, log), 0);
  EXPECT_TRUE(split);
  EXPECT_EQ(y.x2->on.size(), 1u);  // the five went into one node
  EXPECT_EQ(y.x1->on.size(), 1u);
  expect_all_fit(s.design, log);
}

// The stages splitting runs: nodes of five terms only, foldback expanders first in
// sub-pass 1 (whole equations made products of complements), or in later sub-passes
// (overflows folded into one expander).
struct Mode {
  const char* what;
  int sub_pass;
  int foldback;
};
constexpr Mode kModes[] = {{"nodes", 1, 0}, {"foldback, sub-pass 1", 1, 1}, {"foldback, sub-pass 2", 2, 1}};

class SplitFunctionTest : public testing::FitterTest {
 protected:
  int full_ = 0;  // designs whose foldback splitting ran out of macrocells
  void split_and_check(const std::string& text) {
    for (const Mode& mode : kModes) {
      SCOPED_TRACE(mode.what);
      split_and_check(text, mode);
    }
  }
  void split_and_check(const std::string& text, const Mode& mode) {
    Built b;
    build(b, text);
    ASSERT_EQ(b.result, 0) << b.err.str();
    std::ostringstream report;
    b.log.set_report(&report);
    const std::string before = write(b.pla);
    bool split = false;
    FitterSettings settings;
    settings.foldback_logic.value = mode.foldback;
    // With foldback expanders a large design may run out of macrocells (each expander
    // takes one); then an equation left unsplit has no room in the device.
    if (b.design->SplitDesignEquations(mode.sub_pass, settings, split, b.log) != 0) {
      EXPECT_NE(mode.foldback, 0) << "nodes of five terms alone must fit";
      bool full = false;
      for (Cluster* c : b.design->logic) {
        std::vector<Equation*> left;
        c->SplitCheck(*b.design, left, b.log);
        full = full || (!left.empty() && c->PtNeed(*b.design) / 5 + b.design->MacrocellsNeeded() + 1 >= 32);
      }
      EXPECT_TRUE(full) << "splitting stopped with room left in the device";
      ++full_;
    } else {
      expect_all_fit(*b.design, b.log);
    }
    EXPECT_EQ(report.str().find("ERROR"), std::string::npos) << report.str();
    EXPECT_EQ(b.design->CheckInvariants(), std::vector<std::string>{});
    const std::string after = write(b.design->BuildOutputPla("x.tt4", b.log));
    for (const char value : {'1', '0'}) {
      const int same = test_support::abc_same_composed(before, after, value, dir_ / "tools");
      if (same == 77) GTEST_SKIP() << "berkeley-abc is not installed";
      EXPECT_EQ(same, 0) << "rows with " << value << "\n" << before << after;
    }
  }
};

TEST_F(SplitFunctionTest, CompilerDesignsAndBenchmarksKeepTheirFunction) {
  for (const test_support::CompiledDesign& design : test_support::compiled_designs(dir_)) {
    SCOPED_TRACE(design.name);
    const std::string pla = design.pla;
    if (pla.find(".J ") == std::string::npos) split_and_check(pla);
  }
  const fs::path root = fs::path(DROM_SOURCE_DIR) / "tests/fixtures/pla";
  int checked = 0;
  for (const char* name : {"berkeley/alu1.pla", "berkeley/b11.pla", "berkeley/m1.pla",
                           "berkeley/newapla2.pla", "berkeley/sqr6.pla", "lgsynth91/con1.pla",
                           "lgsynth91/rd53.pla", "lgsynth91/5xp1.pla", "lgsynth91/misex1.pla"}) {
    if (!fs::exists(root / name)) continue;
    SCOPED_TRACE(name);
    split_and_check(test_support::with_pin_names(test_support::read_text(root / name)).text);
    ++checked;
  }
  EXPECT_EQ(checked, 9);
  EXPECT_LT(full_, 9);  // most designs fit with expanders too
}

}  // namespace split_test
}  // namespace drom::small
