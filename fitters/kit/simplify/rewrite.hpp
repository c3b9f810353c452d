#pragma once
// Rewrites the simplification passes share: a variable's leaves replaced everywhere by
// another variable or a constant (plain or under NOT), with its wiring names, and the
// folding of constants through a tree.
#include "fitters/kit/core/kit_run.hpp"
#include "fitters/kit/fct/fct.hpp"

namespace drom::fitkit {

// Folds constants bottom-up: NOT of a constant becomes the other constant; an AND with a
// constant son other than 1 becomes 0 and loses its 1 sons; an OR with a non-zero constant son
// becomes 1 and loses its 0 sons; an AND (OR) left without sons is 1 (0), one left with one son
// becomes that son.
void FoldConstants(TreePtr& tree);

// In the ON, OFF and DC trees of every equation, each leaf of from becomes a leaf of to (under
// a NOT when negate is set).
void ReplaceLeaves(Fct& fct, int from, int to, bool negate);
// ReplaceLeaves, and the wiring's signal fields and alias texts naming from are renamed to
// to's name.
void ReplaceVarEverywhere(Fct& fct, int from, int to, bool negate);

// In every tree of every equation, each leaf of id becomes the constant value (under a NOT
// when negate is set) and constants are folded through each tree that changed.
void ReplaceVarByConst(Fct& fct, int id, long value, bool negate);

// The variable of a leaf or of the NOT of a leaf (negated set for the NOT); 0 for any other
// tree.
int LeafVar(const FctTree* tree, bool& negated);

}  // namespace drom::fitkit
