// Equations: reading a PLA column, the implemented set, constants, collapsing a node into
// its users, the XOR split, the cube groups of shared expanders and the report text.
#include <gtest/gtest.h>

#include <sstream>

#include "fitters/small/cube_term.hpp"
#include "fitters/small/design.hpp"
#include "fitters/small/log.hpp"
#include "fitters/small/pla_file.hpp"
#include "tests/support/truth_table.hpp"

namespace drom::small {
namespace equation_test {

using Texts = std::vector<std::string>;

Equation equation(const Texts& on, const Texts& off, int extension = 0) {
  Equation e(std::string("y"));
  e.on = MakeCoverSet(on);
  e.off = MakeCoverSet(off);
  e.extension = extension;
  return e;
}

class EquationTest : public ::testing::Test {
 protected:
  // Signals a, b, ... (pins) and the node n, one input column each, n last.
  void make_design(int pins) {
    for (int i = 0; i < pins; ++i) {
      Cluster& c = design.AddCluster(
          std::make_unique<Cluster>(std::string(1, static_cast<char>('a' + i)), 1, 0, 0, 0));
      design.AppendColumn(&c, 0);
    }
    node = &design.AddCluster(std::make_unique<Cluster>("n", 1, 0, 0, 1));
    design.AppendColumn(node, 0);
  }
  std::ostringstream out, err, report;
  Log log{out, err};
  Design design;
  Cluster* node = nullptr;
};

TEST_F(EquationTest, ReadsOnePlaColumn) {
  std::istringstream in(".type fr\n.i 2\n.o 2\n.ilb a b\n.ob y z.OE-\n11 1~\n0- 01\n-0 -0\n");
  PlaFile pla;
  ASSERT_EQ(pla.ReadPla(in, log), 0);
  pla.BuildTermLists(false);
  Equation y(std::string("y"));
  ASSERT_EQ(y.ReadColumn(pla, 0, log), 0);
  EXPECT_EQ(CoverTexts(y.on), Texts{"11"});
  EXPECT_EQ(CoverTexts(y.off), Texts{"0-"});
  Equation z(std::string("z"));
  ASSERT_EQ(z.ReadColumn(pla, 1, log), 0);
  EXPECT_EQ(z.extension, ext::kOe);
  EXPECT_EQ(z.polarity, 1);
  EXPECT_TRUE(z.IsControl());
  EXPECT_EQ(CoverTexts(z.off), Texts{"-0"});
  log.set_report(&report);
  EXPECT_EQ(y.ReadColumn(pla, 1, log), 2);
  const std::string conflict =
      "*** ERROR, z at .ob column 1 conflicts with one of the previous columns\n"
      "in PLA file(extension \"\" <-> \".OE\")\n\a";
  EXPECT_EQ(out.str(), conflict);
  EXPECT_EQ(report.str(), conflict);
  // A column of '~' and '-' adds no cube: the equation is empty and constant 0.
  Equation e(std::string("e"));
  EXPECT_EQ(e.AddCubeFromRow("11", '~'), 0);
  EXPECT_EQ(e.AddCubeFromRow("11", '-'), 1);
  EXPECT_TRUE(e.IsEmpty());
  EXPECT_TRUE(e.IsConstant('0'));
  EXPECT_TRUE(e.IsConstant('-'));
}

TEST_F(EquationTest, ImplementedSetAndConstants) {
  struct Case {
    int on, off, x_part, extension;
    bool mode0, mode1;
  } cases[] = {
      {4, 3, 0, 0, true, true},   {3, 4, 0, 0, false, true},         {3, 5, 0, 0, false, false},
      {4, 3, 1, 0, false, false}, {4, 3, 0, ext::kOe, false, false}, {0, 2, 0, 0, true, true},
      {2, 0, 0, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.on) + "/" + std::to_string(c.off));
    Equation e = equation(Texts(static_cast<std::size_t>(c.on), "1-"),
                          Texts(static_cast<std::size_t>(c.off), "0-"), c.extension);
    e.x_part = c.x_part;
    EXPECT_EQ(e.UseOffSet(0), c.mode0);
    EXPECT_EQ(e.UseOffSet(1), c.mode1);
  }
  struct Constant {
    Texts on, off;
    bool any, zero, one;
  } constants[] = {
      {{"--"}, {}, true, false, true},       {{}, {"--"}, true, true, false},   {{}, {}, true, true, false},
      {{"--"}, {"--"}, false, false, false}, {{"1-"}, {}, false, false, false},
  };
  for (const Constant& c : constants) {
    const Equation e = equation(c.on, c.off);
    EXPECT_EQ(e.IsConstant('-'), c.any);
    EXPECT_EQ(e.IsConstant('0'), c.zero);
    EXPECT_EQ(e.IsConstant('1'), c.one);
  }
  EXPECT_EQ(equation({"1-", "-1", "11"}, {"00"}).CubeCount(2), 1);
  EXPECT_EQ(equation({}, {"00", "01"}).CubeCount(2), 2);
  EXPECT_EQ(Equation::ExtensionSuffix(6), ".RE");
  EXPECT_EQ(Equation::ExtensionSuffix(7), "");
  EXPECT_EQ(Equation::ExtensionSuffix(23), ".Q");
}

TEST_F(EquationTest, CollapseNodeEdgeCases) {
  make_design(1);  // columns: a, n
  node->main = std::make_unique<Equation>(node);
  node->main->on = MakeCoverSet({"--"});           // n is constant 1
  Equation y_or = equation({"1-", "-1"}, {"00"});  // y = a # n
  ASSERT_EQ(y_or.CollapseNode(*node, design, log), 0);
  EXPECT_TRUE(y_or.IsConstant('1'));
  Equation y_and = equation({"11"}, {"0-", "-0"});  // y = a & n
  ASSERT_EQ(y_and.CollapseNode(*node, design, log), 0);
  EXPECT_EQ(CoverTexts(y_and.on), Texts{"1-"});
  EXPECT_EQ(CoverTexts(y_and.off), Texts{"0-"});

  log.set_report(&report);
  node->main->on.clear();
  node->main->off = MakeCoverSet({"1-", "0-"});  // an ON-set never computed
  Equation fails = equation({"11"}, {"0-"});
  EXPECT_EQ(fails.CollapseNode(*node, design, log), 1);
  EXPECT_EQ(report.str(), "*** ERROR, failed to collapse ON set logic of n on y\n");
  Cluster stranger("s", 1, 0, 0, 1);
  EXPECT_EQ(fails.CollapseNode(stranger, design, log), 2);
  EXPECT_EQ(err.str(), "Error in Equation::CollapseNode()\n");
}

// Collapsing equals substituting the node's function for its literal, on random
// equations whose sets are both complete.
TEST_F(EquationTest, CollapseNodeEqualsSubstitution) {
  make_design(6);  // columns a..f, then n (column 6)
  const int inputs = 7;
  const std::size_t n_col = 6;
  std::mt19937 rng(11);
  for (int round = 0; round < 80; ++round) {
    Texts fn = test_support::random_cover(rng, inputs, 1 + static_cast<int>(rng() % 4), 0.6);
    for (std::string& c : fn) c[n_col] = '-';
    fn = CubeTexts(Minimize(MakeCubeList(fn)));
    node->main = std::make_unique<Equation>(node);
    node->main->on = MakeCoverSet(fn);
    node->main->off = MakeCoverSet(ComplementTexts(fn));
    Texts fy = test_support::random_cover(rng, inputs, 1 + static_cast<int>(rng() % 5), 0.5);
    if (round % 3 == 0) fy.back()[n_col] = '1';
    Equation y = equation(fy, ComplementTexts(fy));
    SCOPED_TRACE(::testing::PrintToString(fn) + " into " + ::testing::PrintToString(fy));
    ASSERT_EQ(y.CollapseNode(*node, design, log), 0);

    const test_support::Points pn = test_support::points_of(fn, inputs);
    const test_support::Points py = test_support::points_of(fy, inputs);
    test_support::Points substituted(py.size());
    for (std::uint32_t p = 0; p < py.size(); ++p) {
      const std::uint32_t bit = 1u << n_col;
      substituted[p] = py[pn[p] ? (p | bit) : (p & ~bit)];
    }
    EXPECT_EQ(test_support::points_of(CoverTexts(y.on), inputs), substituted);
    EXPECT_EQ(test_support::points_of(CoverTexts(y.off), inputs), test_support::invert(substituted));
    for (const Cover& c : y.on) EXPECT_EQ(c.text[n_col], '-');
  }
}

TEST_F(EquationTest, XorSplitGivesTXorR) {
  std::mt19937 rng(5);
  int splits = 0;
  // A memo shared by every round gives the halves of a split without one, whether it
  // computes them or finds them.
  XorSplitMemo memo;
  const auto same_halves = [&](Equation& e, bool foldback, bool split, const std::unique_ptr<Equation>& x1,
                               const std::unique_ptr<Equation>& x2) {
    for (int again = 0; again < 2; ++again) {
      std::unique_ptr<Equation> m1, m2;
      ASSERT_EQ(e.XorSplit(m1, m2, foldback, &memo), split);
      if (!split) continue;
      EXPECT_EQ(CoverTexts(m1->on), CoverTexts(x1->on));
      EXPECT_EQ(CoverTexts(m2->on), CoverTexts(x2->on));
      EXPECT_EQ(m2->x_part, 2);
    }
  };
  for (int round = 0; round < 80; ++round) {
    const int inputs = 2 + round % 7;
    // Every other cover is the sum of products of an exclusive-or of a few cubes.
    Texts f = test_support::random_cover(rng, inputs, 2 + static_cast<int>(rng() % 6), 0.4);
    if (round % 2 == 1)
      f = CubeTexts(ParityCover(MakeCubeList(test_support::random_cover(rng, inputs, 3, 0.5))));
    if (f.empty()) continue;
    Equation e = equation(f, ComplementTexts(f));
    std::unique_ptr<Equation> x1, x2;
    SCOPED_TRACE(::testing::PrintToString(f));
    const bool split = e.XorSplit(x1, x2, round % 4 < 2);
    same_halves(e, round % 4 < 2, split, x1, x2);
    if (!split) continue;
    ++splits;
    ASSERT_EQ(x1->on.size(), 1u);
    EXPECT_EQ(x1->x_part, 1);
    EXPECT_EQ(x2->x_part, 2);
    EXPECT_EQ(x1->extension, 0);
    const test_support::Points t = test_support::points_of(CoverTexts(x1->on), inputs);
    const test_support::Points r = test_support::points_of(CoverTexts(x2->on), inputs);
    EXPECT_EQ(test_support::exclusive_or(t, r), test_support::points_of(f, inputs));
  }
  EXPECT_GT(splits, 10);
  // Two cubes of the XOR pattern whose exclusive sum has two cubes, with two cubes in each
  // set: 2 is not below 2, nothing is split.
  Equation pair = equation({"10", "01"}, {"00", "11"});
  EXPECT_TRUE(pair.IsXorPair(2));
  EXPECT_FALSE(pair.IsXorPair(1));
  std::unique_ptr<Equation> x1, x2;
  EXPECT_FALSE(pair.XorSplit(x1, x2, false));
  EXPECT_EQ(x1, nullptr);
}

TEST_F(EquationTest, GroupsAndXorCost) {
  // q = a b, p = b c: they differ at a (q's literal) and c (p's literal): one group whose
  // expander is !a & !c, and the two cubes become b & e.
  CoverSet set = MakeCoverSet({"11-", "-11"});
  CubeGroup group;
  ASSERT_TRUE(GroupPairs(set, nullptr, group));
  EXPECT_EQ(group.candidate, "0-0");
  ASSERT_EQ(group.cubes.size(), 2u);
  EXPECT_EQ(group.cubes.back()->text, "11-");
  EXPECT_EQ(XorCost({"11-", "-11"}, 0), 2);  // one factored cube and the expander term
  // Two groups; the last one found (b c # a c, expander !a & !b) is factored, and a b stays.
  EXPECT_EQ(XorCost({"11-", "-11", "1-1"}, 0), 3);
  EXPECT_EQ(XorCost({"1--", "-1-"}, 0), 2);  // no group
  Equation preferred = equation({"0-0"}, {});
  CoverSet again = MakeCoverSet({"11-", "-11", "00-"});
  ASSERT_TRUE(GroupPairs(again, &preferred, group));
  EXPECT_EQ(group.candidate, "0-0");
}

TEST_F(EquationTest, PrintEquation) {
  make_design(3);  // a, b, c, n
  design.columns[1].extension = ext::kQ;
  std::vector<const Cluster*> nodes;
  const Equation e = equation({"10--", "--1-", "---0"}, {});
  EXPECT_EQ(e.PrintEquation(nodes, design, 0), "a & !b.Q \n\t# c \n\t# !n  ;\n");
  EXPECT_EQ(nodes, (std::vector<const Cluster*>{node}));
  const Equation simple = equation({"10--", "--1-"}, {});
  nodes.clear();
  EXPECT_EQ(simple.PrintEquation(nodes, design, 0), "a & !b.Q \n\t# c  ;\n");
  EXPECT_EQ(equation({"----"}, {}).PrintEquation(nodes, design, 0), "(1) ;\n");
  EXPECT_EQ(equation({}, {}).PrintEquation(nodes, design, 0), "(0) ;\n");
}

TEST_F(EquationTest, SetChanges) {
  Equation e = equation({"1-", "1-", "01"}, {});
  e.EnsureBothSets();
  EXPECT_EQ(test_support::points_of(CoverTexts(e.off), 2),
            test_support::invert(test_support::points_of({"1-", "01"}, 2)));
  Equation d = equation({"1-", "01", "1-"}, {});
  d.MergeDuplicates(1);
  EXPECT_EQ(CoverTexts(d.on), (Texts{"11", "01"}));
  d.Stretch(2);
  EXPECT_EQ(CoverTexts(d.on), (Texts{"11--", "01--"}));
  d.DeleteColumn(0);
  EXPECT_EQ(CoverTexts(d.on), (Texts{"1--", "1--"}));
  d.SwapSets();
  EXPECT_TRUE(d.on.empty());
  EXPECT_EQ(d.MakeLiteralCube(1, '0'), "-0-");
  std::vector<std::string> inputs = {"1--"};
  std::vector<std::string> outputs = {"~~"};
  equation({"1--"}, {"0--"}).WriteCubes(inputs, outputs, 2, 1);
  EXPECT_EQ(inputs, (Texts{"1--", "0--"}));
  EXPECT_EQ(outputs, (Texts{"~1", "~0"}));
  EXPECT_EQ(equation({"10", "1-"}, {}).ColumnValue(1, 0), '0');
  EXPECT_EQ(equation({"10", "11"}, {}).ColumnValue(1, 0), 'x');
  EXPECT_EQ(equation({"1-"}, {}).ColumnValue(1, 0), '-');
  std::vector<int> flags;
  Equation used = equation({"1--", "--0"}, {});
  EXPECT_EQ(used.MarkUsedInputs(flags, log), 3);
  EXPECT_EQ(flags, (std::vector<int>{1, 0, 1}));
}

}  // namespace equation_test
}  // namespace drom::small
