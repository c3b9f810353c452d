// The decision graph: the build's edge cases, its size against an exhaustive count of the
// distinct subfunctions, the conversion back to equations (checked by evaluation and by
// berkeley-abc), and the comparison of graphs built in separate tables.
#include "fitters/kit/bdd/bdd.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "fitters/kit/bdd/bdd_context.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/readers/eqn_reader.hpp"
#include "fitters/kit/tests/fct_build.hpp"
#include "fitters/kit/tests/fct_random.hpp"
#include "fitters/kit/tests/fct_truth.hpp"
#include "fitters/kit/writers/eqn_text.hpp"
#include "tests/support/program_runner.hpp"
#include "tests/support/scratch_dir_test.hpp"

namespace bdd_test {

using namespace drom::fitkit;

FctPtr Read(const std::string& text) { return fct_build::FromEqn(text); }

struct Built {
  BddGraph graph;
  std::string console;
};

Built Build(const Fct& fct, int node_limit = 1000000) {
  std::ostringstream console;
  KitRun run(console);
  Built built{BddBuildForEquiv(run, fct, node_limit), ""};
  built.console = console.str();
  return built;
}

// ---- Edge cases of the build ----

TEST(KitBdd, AnOutputEqualToAnInputIsThatInputsNode) {
  FctPtr fct = Read("INORDER = a b; OUTORDER = x y; x = b; y = !b;");
  Built built = Build(*fct);
  ASSERT_EQ(built.graph.status, 2);  // the terminal and b's node
  const BddEdge x = built.graph.root(1);
  const BddEdge y = built.graph.root(2);
  EXPECT_EQ(x.node->var, 2);
  EXPECT_EQ(x.pol, kBddDirect);
  EXPECT_EQ(y.node, x.node);
  EXPECT_EQ(y.pol, kBddInverted);
  EXPECT_EQ(x.node->son1, built.graph.terminal);
  EXPECT_EQ(x.node->pol2, kBddInverted);
}

TEST(KitBdd, ContradictionAndTautologyAreTheTerminal) {
  FctPtr fct = Read("INORDER = a; OUTORDER = x y; x = a * !a; y = a + !a;");
  Built built = Build(*fct);
  EXPECT_EQ(built.graph.status, 1);
  EXPECT_EQ(built.graph.root(1).node, built.graph.terminal);
  EXPECT_EQ(built.graph.root(1).pol, kBddInverted);
  EXPECT_EQ(built.graph.root(2).node, built.graph.terminal);
  EXPECT_EQ(built.graph.root(2).pol, kBddDirect);
}

TEST(KitBdd, TheComplementOfABuiltFunctionMakesNoNode) {
  FctPtr fct = Read("INORDER = a b c; OUTORDER = x; x = a * b + c;");
  std::ostringstream console;
  KitRun run(console);
  BddContext context(run, *fct, 1000, 1000, 10);
  const auto in = [&](int level) { return BddEdge{context.input_node(level), kBddDirect}; };
  BddEdge ab, f;
  ASSERT_TRUE(context.Apply(kAnd, in(1), in(2), ab));
  ASSERT_TRUE(context.Apply(kOr, ab, in(3), f));
  const int size = context.table_size();
  // !f = (!a + !b) * !c, built from the complemented inputs.
  const auto not_in = [&](int level) { return BddEdge{context.input_node(level), kBddInverted}; };
  BddEdge nab, nf;
  ASSERT_TRUE(context.Apply(kOr, not_in(1), not_in(2), nab));
  ASSERT_TRUE(context.Apply(kAnd, nab, not_in(3), nf));
  EXPECT_EQ(context.table_size(), size);
  EXPECT_EQ(nf.node, f.node);
  EXPECT_NE(nf.pol, f.pol);
  // FindOrAdd of two equal edges makes no node either.
  const BddEdge same = context.FindOrAdd(1, f, f);
  EXPECT_EQ(same.node, f.node);
  EXPECT_EQ(context.table_size(), size);
}

TEST(KitBdd, StepLimitFailsTheApply) {
  FctPtr fct = Read("INORDER = a b c; OUTORDER = x; x = a * b + c;");
  std::ostringstream console;
  KitRun run(console);
  BddContext context(run, *fct, 1000, 1, 10);
  BddEdge r;
  EXPECT_TRUE(
      context.Apply(kAnd, {context.input_node(1), kBddDirect}, {context.input_node(1), kBddDirect}, r));
  EXPECT_FALSE(
      context.Apply(kAnd, {context.input_node(1), kBddDirect}, {context.input_node(2), kBddDirect}, r));
}

// OR of x_k * x_(2n+1-k) in the order x_1 .. x_2n has a graph of about 2^n nodes: the build
// must reach its step limit with every lookup still short, the unique table having grown.
TEST(KitBdd, AnExponentialGraphGrowsTheUniqueTable) {
  constexpr int kPairs = 24;
  std::string eqn = "INORDER =";
  for (int k = 1; k <= 2 * kPairs; ++k) eqn += " x" + std::to_string(k);
  eqn += "; OUTORDER = f; f = ";
  for (int k = 1; k <= kPairs; ++k)
    eqn += (k > 1 ? " + x" : "x") + std::to_string(k) + " * x" + std::to_string(2 * kPairs + 1 - k);
  FctPtr fct = Read(eqn + ";");
  std::ostringstream console;
  KitRun run(console);
  const BddGraph graph = BddBuildWithLimits(run, *fct, 10000000, 200000, 500);
  EXPECT_EQ(graph.status, -2);
  int nodes = 0;
  std::size_t longest = 0;
  for (const BddBucket& bucket : graph.unique) {
    nodes += bucket.nodes.count();
    longest = std::max(longest, static_cast<std::size_t>(bucket.nodes.count()));
  }
  const int sized = 2 * kPairs / 4 + 1;  // the size the function alone gives
  EXPECT_GT(graph.unique.count(), 100 * sized);
  EXPECT_LE(nodes, 4 * graph.unique.count());
  EXPECT_LT(longest, 64u);
}

struct StatusCase {
  const char* name;
  const char* eqn;
  int node_limit;
  int status;
  const char* console;
};

const StatusCase kStatusCases[] = {
    {"node_limit_1_with_a_variable", "INORDER = a; OUTORDER = x; x = a;", 1, -1, ""},
    {"node_limit_1_with_constants_only", "INORDER = a; OUTORDER = x; x = a * !a;", 1, 1, ""},
    {"xor_is_no_graph_operator", "INORDER = a b; OUTORDER = x; x = a ^ b;", 100, -2,
     "Bad Operator (operators are +,*,!).\n"},
    {"output_without_equation", "INORDER = a; OUTORDER = x y; x = y;", 100, -2,
     "ERROR : Can't find an output variable Id = 3\n"},
    {"cycle_of_locals_fails_quietly", "INORDER = a; OUTORDER = x; x = l1; l1 = l2 * a; l2 = l1 + a;", 100, -2,
     ""},
    {"local_and_output_cones", "INORDER = a b c; OUTORDER = x y; l = a * b; x = l + c; y = !l * c;", 100, 6,
     ""},
};

class KitBddStatus : public testing::TestWithParam<StatusCase> {};

TEST_P(KitBddStatus, Build) {
  const StatusCase& c = GetParam();
  FctPtr fct = Read(c.eqn);
  Built built = Build(*fct, c.node_limit);
  EXPECT_EQ(built.graph.status, c.status);
  EXPECT_EQ(built.console, c.console);
}

INSTANTIATE_TEST_SUITE_P(Cases, KitBddStatus, testing::ValuesIn(kStatusCases),
                         [](const testing::TestParamInfo<StatusCase>& info) { return info.param.name; });

TEST(KitBdd, ALocalUsedByTwoOutputsIsBuiltOnce) {
  constexpr const char* kLocal = " l = a * b + c * d + !a * !d;";
  FctPtr once = Read(std::string("INORDER = a b c d; OUTORDER = x;") + kLocal + "x = l;");
  FctPtr twice = Read(std::string("INORDER = a b c d; OUTORDER = x y;") + kLocal + "x = l; y = !l;");
  std::ostringstream console;
  KitRun run(console);
  BddContext one(run, *once, 1000, 1000000, 10);
  BddContext two(run, *twice, 1000, 1000000, 10);
  EXPECT_EQ(one.Build().status, two.Build().status);
  EXPECT_EQ(one.steps(), two.steps());
}

// ---- Size against the distinct subfunctions ----

using Bits = std::vector<bool>;

// Every subfunction of f reached by fixing the inputs from the first on, f and !f counted
// once, that depends on its first input (so each is a node of its level); the set's size
// plus the terminal is the size of the reduced graph.
void Subfunctions(const Bits& f, std::set<Bits>& seen) {
  if (f.size() == 1) return;
  Bits low(f.size() / 2), high(f.size() / 2);
  for (std::size_t p = 0; p < low.size(); ++p) {
    low[p] = f[2 * p];
    high[p] = f[2 * p + 1];
  }
  if (low != high) {
    Bits key = f;
    if (key[0]) key.flip();
    if (!seen.insert(key).second) return;
  }
  Subfunctions(low, seen);
  if (low != high) Subfunctions(high, seen);
}

// The complement of a tree with the inversions pushed to the leaves (AND and OR swapped), so
// that a build meets the complements of the nodes it made for the tree.
TreePtr Dual(const FctTree& tree) {
  switch (tree.selector) {
    case kNot:
      return fct_random::Copy(tree.sons.at(1).get());
    case kConst:
      return fct_random::Const(tree.value == 0 ? 1 : 0);
    case kAnd:
    case kOr: {
      auto node = std::make_unique<FctTree>();
      node->selector = tree.selector == kAnd ? kOr : kAnd;
      for (const auto& son : tree.sons) node->sons.add(Dual(*son));
      return node;
    }
    default:
      return fct_random::Node(kNot, fct_random::Copy(&tree));
  }
}

// Each output gets a twin computing the same function through the complements of its nodes.
void AddDualOutputs(Fct& fct) {
  const int outputs = fct.Out.count();
  int id = 1000;
  for (int pos = 1; pos <= outputs; ++pos) {
    const Var& out = *fct.Out.at(pos);
    const FctTree* on = SingleFctOfVar(fct, out.id)->On.get();
    auto var = std::make_unique<Var>();
    var->name = out.name + "_dual";
    var->id = ++id;
    auto sf = std::make_unique<SingleFct>();
    sf->Id = id;
    sf->On = fct_random::Node(kNot, Dual(*on));
    fct.Out.add(std::move(var));
    ++fct.nOut;
    fct.Eqs.add(std::move(sf));
  }
}

TEST(KitBdd, NodesAreTheDistinctSubfunctionsAndConvertBack) {
  fct_random::RandomSystem random(71, false);
  std::mt19937 pick(5);
  for (int k = 0; k < 40; ++k) {
    SCOPED_TRACE(k);
    FctPtr fct = random.Make(4 + k % 11);  // up to 14 inputs
    AddDualOutputs(*fct);
    const int n = fct->nIn;
    fct_truth::Truth truth(n, fct.get());
    std::set<Bits> seen;
    for (const auto& out : fct->Out) {
      const auto points = fct_truth::Points(truth.OfVar(out->id), n);
      Subfunctions(Bits(points.begin(), points.end()), seen);
    }
    ASSERT_TRUE(truth.error().empty()) << truth.error();
    std::ostringstream console;
    KitRun run(console);
    BddGraph graph = BddBuildWithLimits(run, *fct, 1000000, 5000000, 1 + static_cast<int>(pick() % 50));
    EXPECT_EQ(graph.status, static_cast<int>(seen.size()) + 1);
    // Every node has one function in the table: none is left over past the final collection.
    int in_table = 0;
    for (const BddBucket& bucket : graph.unique) in_table += bucket.nodes.count();
    EXPECT_GE(in_table, graph.status);
    BddLevelRecs levels = BddLevels(graph.outputs, graph.terminal);
    FctPtr back = BddToFct(run, graph.outputs, *fct);
    EXPECT_TRUE(fct_truth::SameOutputFunctions(*fct, *back));
    EXPECT_EQ(console.str(), "");
  }
}

TEST(KitBdd, LevelsCountParentsAndDepth) {
  FctPtr fct = Read("INORDER = a b c; OUTORDER = x y; x = a * b + !a * c; y = b;");
  Built built = Build(*fct);
  BddLevelRecs levels = BddLevels(built.graph.outputs, built.graph.terminal);
  const BddNode* x = built.graph.root(1).node;
  const BddNode* y = built.graph.root(2).node;
  EXPECT_EQ(x->user->kind, 'O');
  EXPECT_EQ(x->user->level, 0);
  EXPECT_EQ(y->user->kind, 'N');           // a plain input is walked as the input's node
  EXPECT_EQ(y->user->parents.count(), 1);  // x's first edge
  EXPECT_EQ(y->user->level, 1);
  EXPECT_EQ(built.graph.terminal->user->level, 2);
  EXPECT_EQ(y->mark, kBddLevelled);
}

TEST(KitBdd, SharedNodesBecomeLocals) {
  FctPtr fct = Read("INORDER = a b c d; OUTORDER = x y; x = a * (c + d); y = b * (c + d);");
  Built built = Build(*fct);
  BddLevelRecs levels = BddLevels(built.graph.outputs, built.graph.terminal);
  std::ostringstream console;
  KitRun run(console);
  FctPtr back = BddToFct(run, built.graph.outputs, *fct);
  EXPECT_EQ(back->nLocal, 1);
  ASSERT_EQ(back->Local.count(), 1);
  EXPECT_EQ(back->Local.at(1)->name, "SF7");
  EXPECT_TRUE(fct_truth::SameOutputFunctions(*fct, *back));
}

TEST(KitBddAbc, ConvertedGraphsAreEquivalentToTheirSource) {
  drom::test_support::ScratchDir dir;
  fct_random::RandomSystem random(1234, false);
  for (int k = 0; k < 12; ++k) {
    SCOPED_TRACE(k);
    FctPtr fct = random.Make(14);
    std::ostringstream console;
    KitRun run(console);
    BddGraph graph = BddBuildForEquiv(run, *fct, 1000000);
    ASSERT_GT(graph.status, 0);
    BddLevelRecs levels = BddLevels(graph.outputs, graph.terminal);
    FctPtr back = BddToFct(run, graph.outputs, *fct);
    const auto source_text = EqnText(*fct);
    const auto back_text = EqnText(*back);
    ASSERT_TRUE(source_text && back_text);
    const std::string n = std::to_string(k);
    std::ofstream(dir / ("s" + n + ".eqn")) << *source_text;
    std::ofstream(dir / ("b" + n + ".eqn")) << *back_text;
    const int same =
        drom::test_support::abc_equivalent(dir / ("s" + n + ".eqn"), dir / ("b" + n + ".eqn"), dir.path());
    if (same == 77) GTEST_SKIP() << "berkeley-abc is not installed";
    EXPECT_EQ(same, 0) << *source_text << "\n" << *back_text;
  }
}

// ---- Comparison of two tables ----

TEST(KitBdd, EqualFunctionsCompareEqualAcrossTablesEvenAsComplementNodes) {
  FctPtr first = Read("INORDER = a b c; OUTORDER = x; x = a * b + c;");
  FctPtr second = Read("INORDER = a b c; OUTORDER = x; x = !((!a + !b) * !c);");
  FctPtr other = Read("INORDER = a b c; OUTORDER = x; x = a * b + !c;");
  Built a = Build(*first);
  Built b = Build(*second);
  Built c = Build(*other);
  // The second table holds the complement of the first table's root node.
  EXPECT_NE(a.graph.root(1).pol, b.graph.root(1).pol);
  EXPECT_TRUE(BddSameFunction(a.graph.root(1), b.graph.root(1)));
  EXPECT_FALSE(BddSameFunction(a.graph.root(1), c.graph.root(1)));
  EXPECT_FALSE(BddSameFunction(a.graph.root(1), {b.graph.root(1).node, BddInvert(b.graph.root(1).pol)}));
  EXPECT_TRUE(BddDiffOutputs(a.graph.outputs, b.graph.outputs, "x", std::nullopt).empty());
  const List<std::string> diff = BddDiffOutputs(a.graph.outputs, c.graph.outputs, "x", std::nullopt);
  ASSERT_EQ(diff.count(), 1);
  EXPECT_EQ(diff.at(1), "x");
}

TEST(KitBdd, DiffOutputsNamesTheSecondOutputToo) {
  Built a = Build(*Read("INORDER = a b; OUTORDER = x y; x = a; y = a * b;"));
  Built b = Build(*Read("INORDER = a b; OUTORDER = x y; x = a; y = a + b;"));
  const List<std::string> diff = BddDiffOutputs(a.graph.outputs, b.graph.outputs, "x", std::string("y"));
  ASSERT_EQ(diff.count(), 1);
  EXPECT_EQ(diff.at(1), "y");
}

}  // namespace bdd_test
