/*
 * Runs the shared tree expansion under a product-term cap and, for resynthesis, turns the
 * resulting cover back into a tree.
 */
#include "fitters/kit/simplify/resynth_capped.hpp"

#include <utility>

#include "fitters/kit/fct/tree_ops.hpp"

namespace drom::fitkit {

// The cap comes from the run, so callers must set run.TermCap first.
Expansion FctTreeToLPTermCapped(KitRun& run, const FctTree* tree, const VarOrder& order) {
  return FctTreeExpand(run, tree, order, ExpandStyle::Capped, run.TermCap);
}

std::optional<TreePtr> FctTreeResynthCapped(KitRun& run, const FctTree* tree, const Fct& fct, int cap) {
  run.TermCap = cap;
  const VarOrder order = VarOrderOf(&fct.In, &fct.Local, &fct.Out);
  Expansion expansion = FctTreeExpand(run, tree, order, ExpandStyle::Resynth, cap);
  switch (expansion.outcome) {
    case ExpandOutcome::GaveUp:
      return std::nullopt;
    case ExpandOutcome::Failed:
      // A failed expansion yields an unchanged copy, so callers can tell it from passing the cap.
      return FctTreeCopy(run, tree);
    case ExpandOutcome::Cover:
      break;
  }
  return FctTreeFromPTermList(run, &expansion.cover, order);
}

}  // namespace drom::fitkit
