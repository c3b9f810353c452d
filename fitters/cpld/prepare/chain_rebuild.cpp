// Wide sums rebuilt as chains of small locals (prepare_steps.hpp, ChainRebuild and
// ChainWideSums).
//
// A comparator a > b of n bits read from a ".tt2" is a sum of 2^n - 1 products: cascades of
// about a quarter as many macrocells, past the device (and past the bound on one equation's
// products) from n = 11 on. As a chain it is one macrocell per bit, g_i = a_i & !b_i #
// a_i & g_(i-1) # !b_i & g_(i-1). The kit finds the chain on the equation's decision graph
// (bdd_chain.hpp); each node below the top becomes a new local of at most a few products,
// the top node the equation itself.
#include <string>
#include <vector>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/prepare/netlist_queries.hpp"
#include "fitters/cpld/prepare/prepare_steps.hpp"
#include "fitters/kit/bdd/bdd_chain.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/fct_services.hpp"
#include "fitters/kit/fct/netlist_edit.hpp"
#include "fitters/kit/fct/tree_ops.hpp"

namespace drom::cpld {

using namespace fitkit;

namespace {

// Variables one chain node reads besides the node below: a node of a comparator or an
// equality reads two, and four keep every node within a few products.
constexpr int kChainNodeVars = 4;
// The product terms one macrocell gives a sum.
constexpr int kTermsPerCell = 5;
// A chain is only looked for where the sum needs at least this many macrocells: below it a
// chain of two nodes or more is no cheaper.
constexpr int kLeastCellsForChain = 3;

// A column's variable: one of the node's own, or the signal below (`below`, 0 for none).
int ColumnVar(const ChainNode& node, std::size_t column, int below) {
  return column < node.vars.size() ? node.vars[column] : below;
}

// The node's sum over the variables; `below` is the Id of the signal of the node below.
TreePtr NodeTree(const ChainNode& node, int below) {
  if (node.products.empty()) return FctTreeNewConst(0);
  TreePtr sum = FctTreeNew();
  sum->selector = kOr;
  for (const std::string& text : node.products) {
    TreePtr product = FctTreeNew();
    product->selector = kAnd;
    for (std::size_t column = 0; column < text.size(); ++column) {
      if (text[column] == '-') continue;
      TreePtr leaf = FctTreeNewVar(ColumnVar(node, column, below));
      product->sons.add(text[column] == '1' ? std::move(leaf) : FctTreeNewNot(std::move(leaf)));
    }
    if (product->sons.empty()) return FctTreeNewConst(1);
    sum->sons.add(std::move(product));
  }
  return sum;
}

// The node is a single literal: the variable (0 when it is not), `inverted` which way.
int NodeLiteral(const ChainNode& node, int below, bool& inverted) {
  if (node.products.size() != 1) return 0;
  const std::string& text = node.products.front();
  int var = 0;
  for (std::size_t column = 0; column < text.size(); ++column) {
    if (text[column] == '-') continue;
    if (var != 0) return 0;
    var = ColumnVar(node, column, below);
    inverted = text[column] == '0';
  }
  return var;
}

void Define(Fct& fct, int id, TreePtr tree) {
  if (SingleFct* sf = SingleFctOfVar(fct, id)) {
    sf->On = std::move(tree);
    return;
  }
  auto sf = SingleFctNew();
  sf->Id = id;
  sf->On = std::move(tree);
  fct.Eqs.add(std::move(sf));
}

// The chain written into the design for the equation of `id`: a local per node below the top
// (a node that is a single literal is read in place, no local), the top node as the equation.
void WriteChain(Fct& fct, int id, const Chain& chain) {
  int below = 0;
  for (std::size_t k = 0; k < chain.nodes.size(); ++k) {
    const ChainNode& node = chain.nodes[k];
    if (k + 1 == chain.nodes.size()) {
      Define(fct, id, NodeTree(node, below));
      break;
    }
    bool inverted = false;
    const int literal = NodeLiteral(node, below, inverted);
    if (literal != 0 && !inverted) {
      below = literal;
      continue;
    }
    Var* local = FctAddVar(fct, kClassLocal, false);
    Define(fct, local->id, NodeTree(node, below));
    below = local->id;
  }
  FctRecount(fct);
}

}  // namespace

bool ChainRebuild(CpldRun& run, Fct& fct, int id, int cells_to_beat) {
  const FctTree* tree = FctTreeOfVar(fct, id);
  if (tree == nullptr) return false;
  const std::optional<Chain> chain = FindChain(run.kit, tree, kChainNodeVars);
  if (!chain || ChainCells(*chain, kTermsPerCell) >= cells_to_beat) return false;
  WriteChain(fct, id, *chain);
  return true;
}

void ChainWideSums(CpldRun& run, Fct& fct) {
  std::vector<std::pair<int, int>> wide;  // Id, macrocells its sum takes at least
  for (const auto& sf : fct.Eqs) {
    if (!sf->On || !IsOrOfTerms(sf->On.get())) continue;
    const int cells = (LocalTermCount(sf->On.get()) + kTermsPerCell - 1) / kTermsPerCell;
    const Var* var = FctVarById(fct, sf->Id);
    if (cells < kLeastCellsForChain || var == nullptr || IsControlInput(var->name, fct)) continue;
    wide.emplace_back(sf->Id, cells);
  }
  for (const auto& [id, cells] : wide) (void)ChainRebuild(run, fct, id, cells);
}

}  // namespace drom::cpld
