#pragma once
// Rewrites the simplification passes share: a variable's leaves replaced everywhere by
// another variable or a constant (plain or under NOT), with its wiring names.
#include "fitters/kit/core/kit_run.hpp"
#include "fitters/kit/fct/fct.hpp"

namespace drom::fitkit {

// In the ON, OFF and DC trees of every equation, each leaf of from becomes a leaf of to (under
// a NOT when negate is set).
void ReplaceLeaves(Fct& fct, int from, int to, bool negate);
// ReplaceLeaves, and the wiring's signal fields and alias texts naming from are renamed to
// to's name.
void ReplaceVarEverywhere(Fct& fct, int from, int to, bool negate);

// In every tree of every equation, each leaf of id becomes the constant value (under a NOT
// when negate is set) and constants are propagated through each tree that changed.
void ReplaceVarByConst(Fct& fct, int id, long value, bool negate);

// The variable of a leaf or of the NOT of a leaf (negated set for the NOT); 0 for any other
// tree.
int LeafVar(const FctTree* tree, bool& negated);

}  // namespace drom::fitkit
