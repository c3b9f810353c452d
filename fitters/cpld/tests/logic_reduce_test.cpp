// Logic-cell reduction and cascade splitting: the rewrites on small designs built from EQN
// text (each checked for its shape and, with the kit's equivalence check, for its function),
// and the whole reduction and cascade split on benchmark PLAs prepared for the QZV7180,
// compared with the prepared design by berkeley-abc with the registers cut.
#include "fitters/cpld/reduce/logic_reduce.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/devices/device_model.hpp"
#include "fitters/cpld/partition/partition.hpp"
#include "fitters/cpld/prepare/preparation.hpp"
#include "fitters/cpld/reduce/reduce_steps.hpp"
#include "fitters/cpld/tests/equiv_support.hpp"
#include "fitters/kit/bdd/equiv.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/fct_services.hpp"
#include "fitters/kit/fct/tree_ops.hpp"
#include "fitters/kit/fct/var_ops.hpp"
#include "fitters/kit/readers/tt2_reader.hpp"
#include "fitters/kit/tests/fct_build.hpp"
#include "fitters/kit/writers/eqn_text.hpp"
#include "tests/support/program_runner.hpp"
#include "tests/support/scratch_dir_test.hpp"

namespace logic_reduce_test {

using namespace drom::cpld;
using namespace drom::fitkit;
namespace fs = std::filesystem;

// A design from EQN text on a QZV7180 run.
struct Design {
  std::ostringstream console;
  CpldRun run{Qzv7180Device(), console};
  FctPtr fct;
  FctPtr before;

  explicit Design(const std::string& eqn) : fct(fct_build::FromEqn(eqn)) {
    before = FctCopy(run.kit, fct.get());
  }
  int id(const std::string& name) const { return FctVarIdByName(*fct, name.c_str()); }
  SingleFct& eq(const std::string& name) const { return *SingleFctOfVar(*fct, id(name)); }
  const FctTree* tree(const std::string& name) const { return FctTreeOfVar(*fct, id(name)); }
  int sons(const std::string& name) const { return tree(name)->sons.count(); }
  std::string text() const { return EqnText(*fct).value_or("<none>"); }
  // The design still computes what it did (the kit's decision-graph check).
  bool Same() {
    FctPtr a = FctCopy(run.kit, before.get());
    FctPtr b = FctCopy(run.kit, fct.get());
    return EquivFct(run.kit, *a, *b, 1) == EquivResult::Equivalent;
  }
};

// "INORDER = ...; OUTORDER = ...;" and a sum of n two-literal products a<i>*b<i>.
std::string Header(int n, const std::string& outputs, const std::string& more_inputs = "") {
  std::string text = "INORDER =";
  for (int i = 1; i <= n; ++i) text += " a" + std::to_string(i) + " b" + std::to_string(i);
  return text + more_inputs + "; OUTORDER = " + outputs + ";\n";
}
std::string Sum(int n) {
  std::string text;
  for (int i = 1; i <= n; ++i)
    text += (i > 1 ? " + " : "") + ("a" + std::to_string(i) + "*b" + std::to_string(i));
  return text;
}

// The variables of a tree's leaves, by name, in order.
std::vector<std::string> LeafNames(const Design& d, const FctTree* tree) {
  std::vector<std::string> names;
  List<int> vars;
  FctTreeCollectVars(tree, vars);
  for (const int v : vars) names.push_back(FctVarName(d.fct.get(), v));
  return names;
}

// ---- Without optimize ----

TEST(LogicReduce, WithoutOptimizeAndUserFoldbacksItOnlyCounts) {
  Design d("INORDER = a b c d; OUTORDER = y z;\nn = a*b;\ny = n*c + d;\nz = !n*d;\n");
  d.run.RunSettings().optimize = false;
  const std::string text = d.text();
  LogicReduce(d.run, *d.fct);
  EXPECT_EQ(d.text(), text);
}

// ---- Foldbacks ----

struct FoldbackCase {
  const char* name;
  const char* eqn;
  bool stays;  // the local n stays a foldback
};

const FoldbackCase kFoldbackCases[] = {
    {"UsedInsideAnds", "INORDER = a b c d; OUTORDER = y z;\nn = a*b;\ny = n*c + d;\nz = n*d*c;\n", false},
    {"UsedInsideAnOr", "INORDER = a b c d; OUTORDER = y;\nn = a*b;\ny = n + c*d;\n", false},
    {"UsedInverted", "INORDER = a b c d; OUTORDER = y z;\nn = a*b;\ny = !n*c + d;\nz = !n*d;\n", true},
    {"OrOfLiteralsComplemented", "INORDER = a b c d; OUTORDER = y;\nn = a + !b;\ny = !n*c + d*n;\n", true},
};

class FoldbackExtractCases : public ::testing::TestWithParam<FoldbackCase> {};

TEST_P(FoldbackExtractCases, PlainUsesCollapseInvertedOnesStay) {
  Design d(GetParam().eqn);
  const int n = d.id("n");
  FoldbackExtract(d.run, *d.fct);
  EXPECT_EQ(HasId(d.run.prep.foldback, n), GetParam().stays) << d.text();
  EXPECT_EQ(SingleFctOfVar(*d.fct, n) != nullptr, GetParam().stays) << d.text();
  EXPECT_TRUE(d.Same()) << d.text();
}

INSTANTIATE_TEST_SUITE_P(LogicReduce, FoldbackExtractCases, ::testing::ValuesIn(kFoldbackCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LogicReduce, AUserFoldbackWithoutEquationIsDroppedWithAWarning) {
  Design d("INORDER = a b c; OUTORDER = y;\nn = a*b;\ny = !n*c;\n");
  std::ostringstream report;
  d.run.host.Report().stream = &report;
  d.run.prep.foldback_ids = {};
  d.run.prep.foldback_ids.add(d.id("c"));
  d.run.prep.foldback_ids.add(d.id("n"));
  FoldbackListOrder(d.run, *d.fct);
  EXPECT_EQ(report.str(), "Warning : c is not a foldback.\n");
  ASSERT_EQ(d.run.prep.foldback_ids.count(), 1);
  EXPECT_EQ(d.run.prep.foldback_ids.at(1), d.id("n"));
}

// ---- Sum splits around foldbacks ----

TEST(LogicReduce, ASevenTermLocalSplitsAroundFourFoldbacks) {
  Design d(Header(7, "y", " c") + "s = " + Sum(7) + ";\ny = s*c;\n");
  const int saving = SplitEquation(d.run, *d.fct, d.eq("s"), 3);
  EXPECT_EQ(saving, 1);
  ASSERT_EQ(d.sons("s"), 5) << d.text();
  EXPECT_EQ(d.run.prep.foldback.count(), 4);
  // The four other terms, then the inversion of the fourth foldback over the first three.
  const FctTree* last = d.tree("s")->sons.at(5).get();
  ASSERT_EQ(last->selector, kNot);
  const int fourth = static_cast<int>(last->sons.at(1)->value);
  EXPECT_EQ(fourth, d.run.prep.foldback.at(4));
  EXPECT_EQ(FctVarName(d.fct.get(), fourth), "FB_" + std::to_string(fourth));
  EXPECT_EQ(FctTreeOfVar(*d.fct, fourth)->sons.count(), 3);
  EXPECT_EQ(LeafNames(d, d.tree("s")->sons.at(1).get()), (std::vector<std::string>{"a4", "b4"}));
  EXPECT_TRUE(d.Same()) << d.text();
}

TEST(LogicReduce, AShortLocalSumBecomesAProductOfFoldbacks) {
  Design d("INORDER = a b c d e; OUTORDER = y;\ns = a*b + c*d + !e;\ny = s*c + !s*e;\n");
  EXPECT_EQ(SplitEquation(d.run, *d.fct, d.eq("s"), 6), 1);
  EXPECT_TRUE(HasId(d.run.prep.foldback, d.id("s")));
  EXPECT_EQ(d.tree("s")->selector, kAnd) << d.text();
  EXPECT_TRUE(d.Same()) << d.text();
}

TEST(LogicReduce, SumFactorDividesALongSumByAKernelOfLiterals) {
  // (a + b) * (c + d + e) + f * g: the kernel c + d + e becomes the inversion of a foldback.
  Design d("INORDER = a b c d e f g; OUTORDER = y;\ny = a*c + a*d + a*e + b*c + b*d + b*e + f*g;\n");
  PartitionListBuild(d.run, *d.fct, {});
  SumFactor(d.run, *d.fct);
  EXPECT_EQ(d.sons("y"), 3) << d.text();
  ASSERT_EQ(d.run.prep.foldback.count(), 1);
  EXPECT_EQ(FctTreeOfVar(*d.fct, d.run.prep.foldback.at(1))->selector, kAnd) << d.text();
  EXPECT_TRUE(d.Same()) << d.text();
}

// ---- Products wider than a block's inputs ----

// "x<from>*...*x<to - 1>" (or with another letter).
std::string AndOfRange(const std::string& letter, int from, int to) {
  std::string text;
  for (int i = from; i < to; ++i) text += (i > from ? "*" : "") + letter + std::to_string(i);
  return text;
}

// A counter's carries over 80 bits: y<k> = x0 * ... * x<k - 1> for k = 20..79, 40 of them
// wider than the 40 inputs of a block. They share their lower bits, so two nodes take them
// to the limit (a chain of nodes of half a block each took three).
std::string CarryDesign() {
  std::string text = "INORDER = " + AndOfRange("x", 0, 80) + "; OUTORDER =";
  for (int k = 20; k < 80; ++k) text += " y" + std::to_string(k);
  text += ";\n";
  for (int k = 20; k < 80; ++k) text += "y" + std::to_string(k) + " = " + AndOfRange("x", 0, k) + ";\n";
  std::replace(text.begin(), text.begin() + static_cast<long>(text.find(';')), '*', ' ');
  return text;
}

// Three products of 45 literals that share 30 of them: one node of the shared literals.
std::string SharedPartDesign() {
  const std::string inputs = AndOfRange("a", 0, 45) + "*" + AndOfRange("b", 0, 15) + "*" + AndOfRange("c", 0, 15);
  std::string text = "INORDER = " + inputs + "; OUTORDER = y1 y2 y3;\n";
  std::replace(text.begin(), text.end(), '*', ' ');
  const std::string shared = AndOfRange("a", 0, 30);
  text += "y1 = " + AndOfRange("a", 0, 45) + ";\ny2 = " + shared + "*" + AndOfRange("b", 0, 15) + ";\ny3 = " +
          shared + "*" + AndOfRange("c", 0, 15) + ";\n";
  return text;
}

struct WideCase {
  const char* name;
  std::string (*design)();
  int nodes;  // at most
};

const WideCase kWideCases[] = {
    {"CarriesOfEightyBits", CarryDesign, 2},
    {"ThreeProductsSharingThirtyLiterals", SharedPartDesign, 1},
};

void PrintTo(const WideCase& c, std::ostream* os) { *os << c.name; }

class WideProductCases : public ::testing::TestWithParam<WideCase> {};

TEST_P(WideProductCases, SharedLiteralsTakeOneNodeForAllTheProductsThatHoldThem) {
  Design d(GetParam().design());
  ASSERT_GT(WidestProduct(*d.fct), 40);
  const int locals = d.fct->nLocal;
  EXPECT_TRUE(WideProductSplit(*d.fct, 40));
  EXPECT_LE(WidestProduct(*d.fct), 40) << d.text();
  EXPECT_LE(d.fct->nLocal - locals, GetParam().nodes) << d.text();
  EXPECT_TRUE(d.Same()) << d.text();
}

INSTANTIATE_TEST_SUITE_P(LogicReduce, WideProductCases, ::testing::ValuesIn(kWideCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Cascade splitting ----

struct CascadeCase {
  const char* name;
  int terms, target, limit;
  int sons_after;         // of the sum
  int nodes;              // cascade nodes made
  bool ends_in_one_leaf;  // the sum is one leaf of a node
};

const CascadeCase kCascadeCases[] = {
    {"TwelveTermsTargetFive", 12, 5, 40, 4, 2, false},
    {"TwelveTermsTargetOne", 12, 1, 40, 1, 3, true},
    // The inputs stay over the limit: the second cycle would only wrap single terms in new
    // nodes for ever; it is undone and the split ends.
    {"ElevenTermsInputsOverTheLimit", 11, 4, 1, 3, 2, false},
};

void PrintTo(const CascadeCase& c, std::ostream* os) { *os << c.name; }

class CascadeSplitCases : public ::testing::TestWithParam<CascadeCase> {};

TEST_P(CascadeSplitCases, SplitsIntoGroupsOfFive) {
  const CascadeCase& c = GetParam();
  Design d(Header(c.terms, "y") + "y = " + Sum(c.terms) + ";\n");
  EXPECT_TRUE(SumCascadeSplit(d.run, *d.fct, d.id("y"), c.target, c.limit)) << d.console.str();
  EXPECT_EQ(d.console.str().find("Internal error"), std::string::npos);
  ASSERT_EQ(d.sons("y"), c.sons_after) << d.text();
  EXPECT_EQ(d.run.prep.cascade_nodes.count(), c.nodes) << d.text();
  for (const int node : d.run.prep.cascade_nodes)
    EXPECT_GT(FctTreeOfVar(*d.fct, node)->sons.count(), 1) << d.text();
  if (c.ends_in_one_leaf) {
    EXPECT_EQ(d.tree("y")->sons.at(1)->selector, kVarLeaf);
  } else if (c.target == 5) {
    // The last two terms, then the nodes of the first five and the next five.
    EXPECT_EQ(LeafNames(d, d.tree("y")->sons.at(1).get()), (std::vector<std::string>{"a11", "b11"}));
    for (const int node : d.run.prep.cascade_nodes) EXPECT_EQ(FctTreeOfVar(*d.fct, node)->sons.count(), 5);
  }
  EXPECT_TRUE(d.Same()) << d.text();
}

INSTANTIATE_TEST_SUITE_P(LogicReduce, CascadeSplitCases, ::testing::ValuesIn(kCascadeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LogicReduce, TenTermsSplitOnlyOnTheSecondCascadeAttemptElevenOnTheFirst) {
  Design d(Header(11, "y z") + "y = " + Sum(10) + ";\nz = " + Sum(11) + ";\n");
  d.run.driver.cascade_attempts = 0;
  CascadeSplitAll(d.run, *d.fct, 40);
  EXPECT_EQ(d.sons("y"), 10) << d.text();
  EXPECT_LE(d.sons("z"), 5) << d.text();
  d.run.driver.cascade_attempts = 1;
  CascadeSplitAll(d.run, *d.fct, 40);
  EXPECT_LE(d.sons("y"), 5) << d.text();
  EXPECT_TRUE(d.Same()) << d.text();
}

TEST(LogicReduce, SumFoldbackSplitTakesASevenTermLocalInTheCycleOfTargetThree) {
  Design d(Header(7, "y", " c") + "s = " + Sum(7) + ";\ny = s*c;\n");
  const int m = d.run.device.params.macrocell_count;
  PartitionListBuild(d.run, *d.fct, {});
  EXPECT_EQ(SumFoldbackSplit(d.run, *d.fct, m + 1), m);
  EXPECT_EQ(d.sons("s"), 5) << d.text();
  EXPECT_EQ(d.run.prep.foldback.count(), 4) << d.text();
  EXPECT_TRUE(d.Same()) << d.text();
}

// ---- Logic is kept ----

const fs::path kPlas = fs::path(DROM_SOURCE_DIR) / "tests/fixtures/pla";

// One PLA on a QZV7180 run; a device of few macrocells makes the reduction run every step it
// has (both factoring variants and the foldback splits).
struct PlaCase {
  const char* name;
  const char* file;
  int macrocells;
  bool optimize, doubling;
};

void PrintTo(const PlaCase& c, std::ostream* os) { *os << c.name; }

const PlaCase kPlaCases[] = {
    {"Rd53CascadeSplits", "lgsynth91/rd53.pla", 128, true, false},
    {"Rd53AllStepsDoubling", "lgsynth91/rd53.pla", 2, true, true},
    {"Xor5XorEquations", "lgsynth91/xor5.pla", 2, true, false},
    {"FiveXp1ManyFoldbacks", "lgsynth91/5xp1.pla", 2, true, false},
    {"Misex1DoublingWithoutOptimize", "lgsynth91/misex1.pla", 128, false, true},
};

class LogicReducePla : public drom::test_support::ScratchDirTest,
                       public ::testing::WithParamInterface<PlaCase> {};

TEST_P(LogicReducePla, ReductionAndCascadeSplitKeepTheLogic) {
  const PlaCase& c = GetParam();
  DeviceModel device = Qzv7180Device();
  device.params.macrocell_count = c.macrocells;
  std::ostringstream console;
  CpldRun run(device, console);
  run.program_dir = std::string(DROM_SHARED_DIR) + "/";
  FctPtr fct;
  ASSERT_EQ(Tt2Read(run.kit, drom::test_support::read_text(kPlas / c.file), fct), 1) << console.str();
  run.RunSettings().optimize = c.optimize;
  run.RunSettings().logic_doubling = c.doubling;
  ASSERT_TRUE(FitPrepare(run, fct, "design")) << console.str();
  const FctPtr prepared = FctCopy(run.kit, fct.get());
  std::set<std::string> pushed;
  for (const std::string& name : run.prep.pushed_gates) pushed.insert(equiv_support::Upper(name));

  LogicReduce(run, *fct);
  int same = equiv_support::SameCut(*prepared, *fct, pushed, fs::current_path());
  if (same == 77) GTEST_SKIP() << "berkeley-abc is not installed";
  EXPECT_EQ(same, 0) << "after LogicReduce:\n" << equiv_support::Dump(*fct);

  // The first cascade attempt, then the second, which also splits sums of 5 k terms.
  for (const int attempt : {0, 1}) {
    run.driver.cascade_attempts = attempt;
    CascadeSplitAll(run, *fct, 40);
  }
  same = equiv_support::SameCut(*prepared, *fct, pushed, fs::current_path());
  EXPECT_EQ(same, 0) << "after CascadeSplitAll:\n" << equiv_support::Dump(*fct);
}

INSTANTIATE_TEST_SUITE_P(LogicReduce, LogicReducePla, ::testing::ValuesIn(kPlaCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace logic_reduce_test
