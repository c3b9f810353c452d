#pragma once
// Expansions of a tree into product terms that give up once they pass a product-term cap, so
// that local minimisation and the collapse never pay for a sum of products they would not use.
#include <optional>

#include "fitters/kit/core/kit_run.hpp"
#include "fitters/kit/fct/conversions.hpp"
#include "fitters/kit/fct/tree_expand.hpp"

namespace drom::fitkit {

// The cover of the tree over the order, as FctTreeToLPTerm, under the cap run.TermCap: a NOT
// is complemented by De Morgan one cube at a time and an AND multiplied son by son, and either
// gives up (ExpandOutcome::GaveUp) as soon as its running cover has more cubes than the cap. A
// leaf that cannot be expanded prints its reason and fails the whole expansion
// (ExpandOutcome::Failed), which does not count as passing the cap.
Expansion FctTreeToLPTermCapped(KitRun& run, const FctTree* tree, const VarOrder& order);

// Sets run.TermCap to cap and re-minimises the tree over the inputs, locals and outputs of fct:
// as FctTreeToLPTermCapped, but each AND and OR step reduces its running cover (CoverMinimize,
// flags 254) when it has fewer cubes than the cap or depends on at most 12 variables, and
// gives up when the cover then still passes the cap (an OR as soon as its union passes it).
// The OR tree of the final cover, or none (the "-1" of the callers) when the expansion gave
// up. A tree that cannot be expanded is returned as a copy.
std::optional<TreePtr> FctTreeResynthCapped(KitRun& run, const FctTree* tree, const Fct& fct, int cap);

}  // namespace drom::fitkit
