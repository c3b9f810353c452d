#pragma once
// The expansion of an expression tree into a cover, shared by the plain conversion
// (FctTreeToLPTerm) and the capped expansions of local minimisation and re-synthesis. They
// differ only in their leaf messages and in when a growing cover is reduced or given up.
#include "fitters/kit/core/kit_run.hpp"
#include "fitters/kit/fct/conversions.hpp"

namespace drom::fitkit {

enum class ExpandStyle {
  Plain,    // FctTreeToLPTerm: no cap
  Capped,   // FctTreeToLPTermCapped: NOT and AND give up past the cap
  Resynth,  // FctTreeResynthCapped: AND and OR also reduce and give up past the cap
};

enum class ExpandOutcome { Cover, Failed, GaveUp };

struct Expansion {
  ExpandOutcome outcome = ExpandOutcome::Cover;
  DomList cover;  // meaningful for ExpandOutcome::Cover
};

// Expands the tree over the order; `cap` is read by the capped styles.
Expansion FctTreeExpand(KitRun& run, const FctTree* tree, const VarOrder& order, ExpandStyle style, int cap);

}  // namespace drom::fitkit
