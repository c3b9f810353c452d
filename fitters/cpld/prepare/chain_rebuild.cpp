// Wide sums rebuilt as chains of small locals (prepare_steps.hpp, FindChainCandidates,
// WriteChainOf, ChainWideSums).
//
// A comparator a > b of n bits read from a ".tt2" is a sum of 2^n - 1 products: cascades of
// about a quarter as many macrocells, past the device (and past the bound on one equation's
// products) from n = 11 on. As a chain it is one macrocell per bit, g_i = a_i & !b_i #
// a_i & g_(i-1) # !b_i & g_(i-1). The kit finds the chain on the equation's decision graph
// (bdd_chain.hpp); each node below the top becomes a new local of at most a few products,
// the top node the equation itself.
//
// The chain is looked for on the sum as it is read, whose products name the comparator's
// high bits most often (the minimised sum names every pair of bits alike and hides the
// order). It is only taken where the minimised sum in its cheaper phase still needs more
// macrocells, or where the sum is past the bound on one equation's products and so is its
// complement: an equality a == b is a chain too, but its complement a != b (two products a
// bit) is cheaper.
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
// A chain is only looked for where the sum needs at least this many macrocells: below it a
// chain of two nodes or more is no cheaper.
constexpr int kLeastCellsForChain = 3;

// The fewest macrocells a sum of that many products takes.
int CellsOfTerms(int terms) { return (terms + kMacrocellTerms - 1) / kMacrocellTerms; }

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

ChainCandidates FindChainCandidates(CpldRun& run, const Fct& fct) {
  ChainCandidates found;
  for (const auto& sf : fct.Eqs) {
    if (!sf->On || !IsOrOfTerms(sf->On.get())) continue;
    const int sum_cells = CellsOfTerms(LocalTermCount(sf->On.get()));
    const Var* var = FctVarById(fct, sf->Id);
    if (sum_cells < kLeastCellsForChain || var == nullptr || IsControlInput(var->name, fct)) continue;
    std::optional<Chain> chain = FindChain(run.kit, sf->On.get(), kChainNodeVars);
    if (!chain) continue;
    const int cells = ChainCells(*chain, kMacrocellTerms);
    if (cells < sum_cells) found.push_back({sf->Id, var->polarity, cells, std::move(*chain)});
  }
  return found;
}

bool WriteChainOf(Fct& fct, ChainCandidates& candidates, int id) {
  for (auto at = candidates.begin(); at != candidates.end(); ++at) {
    if (at->id != id) continue;
    WriteChain(fct, id, at->chain);
    candidates.erase(at);
    return true;
  }
  return false;
}

void ChainWideSums(Fct& fct, ChainCandidates& candidates) {
  for (ChainCandidate& c : candidates) {
    const FctTree* tree = FctTreeOfVar(fct, c.id);
    const Var* var = FctVarById(fct, c.id);
    if (tree == nullptr || var == nullptr || CellsOfTerms(LocalTermCount(tree)) <= c.cells) continue;
    // The equation now stands for the complement when its variable's phase flipped.
    if (var->polarity != c.polarity) c.chain.nodes.back().products = c.chain.top_complement;
    WriteChain(fct, c.id, c.chain);
  }
  candidates.clear();
}

}  // namespace drom::cpld
