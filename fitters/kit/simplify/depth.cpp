/*
 * Measures logic depth by walking trees and following each output or local leaf into its own
 * equation. TreeDepth and VarDepth call each other and share one table, which also marks equations
 * still being worked out and so reveals cycles. Each public function builds a fresh table, so no
 * depth outlives a change to the equations.
 */
#include "fitters/kit/simplify/depth.hpp"

#include <algorithm>
#include <vector>

#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/var_ops.hpp"

namespace drom::fitkit {
namespace {

constexpr int kUnknown = -1;
constexpr int kInProgress = -2;

class DepthTable {
 public:
  explicit DepthTable(const Fct& fct)
      : fct_(fct), depth_(static_cast<std::size_t>(FctNextVarId(fct)), kUnknown) {}

  int TreeDepth(const FctTree* tree, int level) {
    if (tree == nullptr) return level;
    if (tree->selector == kVarLeaf) return level + VarDepth(static_cast<int>(tree->value));
    // For AND(a, NOT(OR(b, c))) the AND passes 1 to its sons, the NOT passes 1 on, and the OR
    // passes 2, so the result is 2.
    const int next = tree->is_operator() && tree->selector != kNot ? level + 1 : level;
    int deepest = tree->sons.empty() ? level : 0;
    for (const auto& son : tree->sons) deepest = std::max(deepest, TreeDepth(son.get(), next));
    return deepest;
  }

  int EquationDepth(const SingleFct& sf) { return VarDepth(sf.Id); }

  bool cycle() const { return cycle_; }

 private:
  int VarDepth(int id) {
    if (id < 0 || static_cast<std::size_t>(id) >= depth_.size()) return 0;
    if (!FctIsOutput(fct_, id) && !FctIsLocal(fct_, id)) return 0;
    const SingleFct* sf = SingleFctOfVar(fct_, id);
    if (sf == nullptr) return 0;
    int& memo = depth_[static_cast<std::size_t>(id)];
    // Meeting an unfinished equation means the walk came back to it. Returning 0 ends the
    // recursion, and the flag stays set for the table's life.
    if (memo == kInProgress) {
      cycle_ = true;
      return 0;
    }
    if (memo == kUnknown) {
      memo = kInProgress;
      // Starting from level 0 keeps the stored depth independent of the reader, whose own level is
      // added in TreeDepth.
      const int depth = TreeDepth(sf->On.get(), 0);
      depth_[static_cast<std::size_t>(id)] = depth;
    }
    return depth_[static_cast<std::size_t>(id)];
  }

  const Fct& fct_;
  std::vector<int> depth_;
  bool cycle_ = false;
};

}  // namespace

int FctTreeDepth(const Fct& fct, const FctTree* tree, int& depth) {
  DepthTable table(fct);
  depth = table.TreeDepth(tree, 0);
  return table.cycle() ? 0 : 1;
}

int FctDepth(const Fct& fct, int& depth) {
  DepthTable table(fct);
  depth = 0;
  for (const auto& sf : fct.Eqs) depth = std::max(depth, table.EquationDepth(*sf));
  return table.cycle() ? 0 : 1;
}

std::vector<int> FctEquationDepths(const Fct& fct) {
  DepthTable table(fct);
  std::vector<int> depths;
  depths.reserve(fct.Eqs.items().size());
  for (const auto& sf : fct.Eqs) depths.push_back(table.TreeDepth(sf->On.get(), 0));
  return depths;
}

}  // namespace drom::fitkit
