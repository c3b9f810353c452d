#pragma once
// Compaction of an expression tree: one-son ANDs and ORs disappear and nested ANDs (ORs) of
// ANDs (ORs) become one level, so later passes see flat two-level trees.
#include "fitters/kit/core/kit_run.hpp"
#include "fitters/kit/fct/fct_tree.hpp"

namespace drom::fitkit {

// Flattens the tree in place: '!' compacts its son; '*' or '+' with one son is replaced by its
// compacted son; otherwise each son is compacted and a son of the node's own operator is
// removed, its sons appended to the node's sons; '^' and '=' compact their sons; 'C' and 'I'
// stay. Any other selector prints "Unknown operator in FctCompactFctTree.\n".
void FctCompactFctTree(KitRun& run, TreePtr& tree);

}  // namespace drom::fitkit
