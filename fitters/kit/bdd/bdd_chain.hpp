#pragma once
// A wide sum of products rebuilt as a chain of small functions:
//   f = G_k(X_k, G_(k-1)(X_(k-1), ... G_1(X_1))),
// each G reading a few variables of its own and the one signal of the node below. A
// magnitude comparator a > b is such a chain, one node per bit (the greater-than of the bits
// below, g_i = a_i & !b_i # a_i & g_(i-1) # !b_i & g_(i-1)), while its sum of products doubles
// with every bit; an equality or a parity is one too.
//
// The chain is read off the equation's decision graph. The variables are ordered with those
// that the most products test on top (a comparator's high bits), ties in the order the
// products first name them; when that order has no chain, the reverse is tried. A cut between two levels of the graph that only one node crosses
// (edges into constants aside; a node stands for its complement too) splits f into the part
// above, which reads that node as one signal, and the node's own function below: every such
// cut becomes a chain signal. In that order a comparator's graph has three nodes per bit, so
// the graph, and the chain, cost time linear in the cover; a graph past its step limit, a
// part between two cuts of more than `max_node_vars` variables, or an equation without such
// a cut gives no chain.
#include <optional>
#include <string>
#include <vector>

#include "fitters/kit/core/kit_run.hpp"
#include "fitters/kit/fct/fct_tree.hpp"

namespace drom::fitkit {

struct ChainNode {
  std::vector<int> vars;  // the variables (Ids) the node reads, in graph order
  bool reads_below = false;  // the node also reads the signal of the node below (its last column)
  // A minimal sum of products of the node: one text per product, one of '0', '1' or '-' per
  // column (vars, then the signal below).
  std::vector<std::string> products;
};

struct Chain {
  std::vector<ChainNode> nodes;  // the lowest first; the last one is the equation itself
  // The top node's minimal sum for the complement of the equation (the nodes below alike).
  std::vector<std::string> top_complement;
};

// The chain of the equation, a sum of products of literals (a single product or literal
// too); none as described above.
std::optional<Chain> FindChain(KitRun& run, const FctTree* sum, int max_node_vars);

// Macrocells a chain takes when each node's sum has at most `terms_per_cell` products in one
// cell: the sum over the nodes of ceil(products / terms_per_cell), at least one each.
int ChainCells(const Chain& chain, int terms_per_cell);

// A minimal sum of products of the function of `inputs` (at most 6) given by its points
// (table[p], bit i of p the value of column i): prime implicants, the essential ones first,
// then the one covering most of what is left. One text per product as in ChainNode.
std::vector<std::string> SmallFunctionSum(int inputs, const std::vector<bool>& table);

}  // namespace drom::fitkit
