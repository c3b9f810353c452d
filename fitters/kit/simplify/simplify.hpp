#pragma once
// Simplification of a function system before mapping and fitting: trivial equations (a
// variable equal to another variable, its complement or a constant) disappear, equal small
// equations are merged, and locals that no equation uses any more are dropped. Every step
// works on the ON trees and keeps each output's function over the inputs.
//
// A protected variable is one on the run's ProtectedVars list (the fitter's signals the fit
// must keep); the removal of trivial equations and the merge of equal ones never remove one.
// No list protects nothing.
#include "fitters/kit/core/kit_run.hpp"
#include "fitters/kit/fct/fct.hpp"

namespace drom::fitkit {

// Equations of a system this large or larger are not compared pairwise for merging.
inline constexpr int kMergeEquationLimit = 1000;
// Only equations whose ON tree uses at most this many variables are merged.
inline constexpr int kMergeVariableLimit = 3;

// A simplified copy of fct (inversions pushed to the leaves, constants propagated, trees
// compacted, then the three steps below). fct itself is left as it was except that its
// nLocal is set to the length of its Local list.
FctPtr FctSimplify(KitRun& run, Fct& fct);
// FctSimplify of a Fct that is given up: the same result, made from its own trees.
FctPtr FctSimplifyTaking(KitRun& run, FctPtr fct);

// Removes trivial equations. The equations are first put in order of the depth of their ON
// trees (shallowest first, equal depths keeping their order); then, for each equation E of a
// variable v:
// - E is a leaf (or the NOT of a leaf) of a local L with an equation: when L is not protected,
//   E takes L's tree (inverted for the NOT), L's leaves become v (or NOT v), L's wiring names
//   become v's, and L is removed; E is then examined again. Otherwise, when v is a local and
//   not protected, v's leaves become L (or NOT L), its wiring names L's, and E is removed.
// - E is a leaf (or NOT of a leaf) of an input or output w: when v is not protected, v's
//   leaves become w (or NOT w).
// - E is a constant (or its NOT): v's leaves become that constant and constants are
//   propagated through every tree that changed.
// nLocal is recounted at the end.
void FctRemoveTrivialEquations(KitRun& run, Fct& fct);

// One pass of the merge of equal equations: for each equation P whose ON tree uses at most
// kMergeVariableLimit variables, each later equation Q with a structurally equal ON tree is
// merged: Q's variable, when it is an unprotected local, is replaced by P's everywhere and Q
// removed; else P's variable, when it is an unprotected local, is replaced by Q's, P removed
// and the scan goes on from P's position. True when the pass merged something.
bool FctMergeEqualTrees(KitRun& run, Fct& fct);

// Removes, until nothing more goes, every local that has an equation and whose Id occurs in
// no ON tree, with all its equations; nLocal follows.
void FctRemoveUnusedLocals(Fct& fct);

// True when id is on the run's ProtectedVars list.
bool FctVarIsProtected(const KitRun& run, int id);

}  // namespace drom::fitkit
