#pragma once
// Expression trees: construction, copy, comparison, counts, substitution and the pushing of
// inversions to the leaves, and the same counts and rewrites over all equations of an Fct.
//
// Every node has one owner (its parent's son list, or the TreePtr that holds the root), so a
// tree is released exactly once by dropping its TreePtr: there is no node garbage list and no
// separate release operation. For the same reason substitution always inserts copies: a tree
// put into several equations shares no node with any of them, and an in-place rewrite of one
// equation (compaction, leaf replacement, inversion) never reaches another.
#include <functional>

#include "fitters/kit/core/kit_run.hpp"
#include "fitters/kit/fct/fct.hpp"
#include "fitters/kit/fct/fct_tree.hpp"

namespace drom::fitkit {

// Construction. A fresh node has the selector 'T'.
TreePtr FctTreeNew();
TreePtr FctTreeNewVar(int id);
TreePtr FctTreeNewConst(long value);
// '!' over the tree; none gives none.
TreePtr FctTreeNewNot(TreePtr tree);
// A node of op over a and b; '^' is built as (!a * b) + (!b * a) and '=' as (!a * !b) + (a * b),
// each negated operand a copy. A missing operand gives none.
TreePtr FctTreeNewOp(KitRun& run, char op, TreePtr a, TreePtr b);
TreePtr FctTreeNewVarOp(KitRun& run, char op, int id1, int id2);

// Maps the user word of a node to the user word of its copy.
using TreeUserCopier = std::function<int(int)>;

// Deep copy. Operators copy their sons, 'C' and 'I' their value, 'S' its word list; the copy's
// user word is copier(user word), or 0 without a copier. Any other selector prints
// "In FctTreeCopy, illegal selector - result may be wrong.\n" and gives the copy the value 1.
TreePtr FctTreeCopy(KitRun& run, const FctTree* tree, const TreeUserCopier& copier = nullptr);

// Same selector; leaves the same value; operators the same number of sons, pairwise equal in
// order. Two missing trees are equal.
bool FctTreeEqual(const FctTree* a, const FctTree* b);
// 'C', or '!' over 'C'.
bool FctTreeIsConst(const FctTree* tree);

// Appends each variable Id of the tree not yet in the list, in the order of the leaves.
void FctTreeCollectVars(const FctTree* tree, List<int>& list);
int FctTreeNbVars(const FctTree* tree);           // distinct variables
int FctTreeNbLeaves(const FctTree* tree);         // 'I' leaves
int FctTreeNbOccur(const FctTree* tree, int id);  // 'I' leaves of id
// Product terms of a two-level tree: the sons of an OR root, 0 for a constant, else 1.
int FctTreeNbTerms(const FctTree* tree);

// Replaces each 'I' leaf of sf's variable by a copy of sf's ON tree (nothing when sf has no ON
// tree). FctTreeSubstTree sets changed to 1 when it replaced a leaf.
void FctTreeSubstVar(KitRun& run, TreePtr& tree, const SingleFct& sf);
void FctTreeSubstTree(KitRun& run, TreePtr& tree, const SingleFct& sf, int& changed);

// Rewrites each 'I' leaf of id in place into a node of the given selector and value; the count.
int FctTreeReplaceVar(FctTree* tree, int id, long value, char selector);
// Rewrites each 'I' leaf of id into a '!' over a new node of the given selector and value.
int FctTreeReplaceVarNot(FctTree* tree, int id, long value, char selector);

// A new tree with every NOT pushed to the leaves (De Morgan); invert 1 converts the
// complement. A complex constant or a selector other than '!', '*', '+', '^', 'C' and 'I'
// prints message 12 and gives none.
TreePtr FctTreePropagateInv(KitRun& run, const FctTree* tree, int invert);
// FctTreePropagateInv on a tree that is given up: the same result, built from the tree's own
// nodes instead of new ones (a wide sum just read is not held twice).
TreePtr FctTreePropagateInvTaking(KitRun& run, TreePtr tree, int invert);

// Totals over the ON trees of all equations.
int FctNbOccur(const Fct& fct, int id);
int FctNbLeaves(const Fct& fct);
// The number of equations whose ON tree refers to id; appends them to list when given.
int FctEquationsUsing(Fct& fct, int id, List<SingleFct*>* list);
// FctNbOccur plus the signal fields of the extra wiring that carry the variable's name.
int FctNbUses(const Fct& fct, int id);
// FctTreeSubstVar on the ON tree of every equation. The ON tree of sf is copied first, so sf
// may be one of fct's own equations.
void FctSubstVar(KitRun& run, Fct& fct, const SingleFct& sf);
// FctCompactFctTree on the ON tree of every equation.
void FctCompactAll(KitRun& run, Fct& fct);
// A copy of the Fct (as FctCopy, but flagA is 0) whose equations' three trees went through
// FctTreePropagateInv; a tree whose conversion fails is absent in the copy.
FctPtr FctPropagateInvCopy(KitRun& run, const Fct& fct);
// FctPropagateInvCopy of a Fct that is given up: its trees are converted in place.
FctPtr FctPropagateInvTaking(KitRun& run, FctPtr fct);

}  // namespace drom::fitkit
