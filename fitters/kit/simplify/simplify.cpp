/*
 * Shrinks a function system by substituting trivial equations, merging equal small ones and
 * dropping locals that are no longer read. Both entry points recount nLocal, push inversions to
 * the leaves and hand the result to SimplifyPushed, which fixes the order of the passes. The
 * substitution passes leave some equations in place with no readers, and the last pass collects
 * those that belong to locals. The run's protected list limits which variables substitution and
 * merging may replace.
 */
#include "fitters/kit/simplify/simplify.hpp"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "fitters/kit/core/list_ops.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/tree_ops.hpp"
#include "fitters/kit/simplify/const_propagate.hpp"
#include "fitters/kit/simplify/depth.hpp"
#include "fitters/kit/simplify/rewrite.hpp"

namespace drom::fitkit {
namespace {

void FoldAllOnTrees(Fct& fct) {
  for (auto& sf : fct.Eqs) FctConstPropagate(sf->On);
}

int PositionOf(const Fct& fct, const SingleFct* sf) {
  for (int pos = 1; pos <= fct.Eqs.count(); ++pos) {
    if (fct.Eqs.at(pos).get() == sf) return pos;
  }
  return 0;
}

void SortByDepth(Fct& fct) {
  const std::vector<int> depths = FctEquationDepths(fct);
  // Depths are keyed by equation address because sorting changes the positions they were computed
  // for.
  std::map<const SingleFct*, int> depth_of;
  for (std::size_t i = 0; i < depths.size(); ++i) depth_of[fct.Eqs.items()[i].get()] = depths[i];
  ListSort(fct.Eqs, 1, [&](const SingleFctPtr& a, const SingleFctPtr& b) {
    return depth_of[a.get()] - depth_of[b.get()];
  });
}

// One equation of the trivial-equation removal; true when the equation at pos is to be
// examined again (it changed, or it was removed and another took its position).
bool RemoveTrivial(KitRun& run, Fct& fct, int pos) {
  SingleFct& eq = *fct.Eqs.at(pos);
  const int v = eq.Id;
  if (!eq.On) return false;
  if (FctTreeIsConst(eq.On.get())) {
    // A constant tree is either a constant or the NOT of one; the NOT's value is in its only son
    // and the inversion is passed on separately.
    const bool negate = eq.On->selector == kNot;
    const long value = negate ? eq.On->sons.at(1)->value : eq.On->value;
    ReplaceVarByConst(fct, v, value, negate);
    // The equation itself stays. If v is a local, it now has no readers and FctRemoveUnusedLocals
    // can drop it.
    return false;
  }
  bool negated = false;
  const int w = LeafVar(eq.On.get(), negated);
  if (w == 0 || w == v) return false;
  if (FctIsLocal(fct, w)) {
    SingleFct* source = SingleFctOfVar(fct, w);
    if (source == nullptr || !source->On) return false;
    if (!FctVarIsProtected(run, w)) {
      // A tree that cannot be inverted (a complex constant) leaves E as it is.
      TreePtr taken = FctTreePropagateInv(run, source->On.get(), negated ? 1 : 0);
      // The inverted tree is built before anything is changed, so giving up here leaves the system
      // as it was.
      if (!taken) return false;
      eq.On = std::move(taken);
      // For v = NOT L and L = a AND b, v takes the inverted tree of L and each reader of L now
      // reads NOT v.
      ReplaceVarEverywhere(fct, w, v, negated);
      FctRemoveSingleFct(fct, source);
      return true;
    }
    // Here L is protected, so v is the one to go, provided it is an unprotected local.
    if (FctIsLocal(fct, v) && !FctVarIsProtected(run, v)) {
      ReplaceVarEverywhere(fct, v, w, negated);
      FctRemoveSingleFct(fct, &eq);
      return true;
    }
    return false;
  }
  if ((FctIsInput(fct, w) || FctIsOutput(fct, w)) && !FctVarIsProtected(run, v))
    ReplaceLeaves(fct, v, w, negated);
  return false;
}

}  // namespace

bool FctVarIsProtected(const KitRun& run, int id) {
  if (!run.ProtectedVars) return false;
  const auto& ids = run.ProtectedVars->items();
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

void FctRemoveTrivialEquations(KitRun& run, Fct& fct) {
  SortByDepth(fct);
  int pos = 1;
  while (pos <= fct.Eqs.count()) {
    const SingleFct* eq = fct.Eqs.at(pos).get();
    if (!RemoveTrivial(run, fct, pos)) {
      ++pos;
      continue;
    }
    // The equation changed or went: examine it again where it now stands, or whatever took
    // its place.
    const int now = PositionOf(fct, eq);
    // Removing an equation ahead of this one shifts it: with E at 4 and its source at 2, E is now
    // at 3. If E itself went, pos already names its successor. The pointer serves only as an
    // address to compare, since the equation may no longer exist.
    if (now > 0) pos = now;
  }
  fct.nLocal = fct.Local.count();
}

bool FctMergeEqualTrees(KitRun& run, Fct& fct) {
  bool merged = false;
  int p = 1;
  while (p <= fct.Eqs.count()) {
    SingleFct* first = fct.Eqs.at(p).get();
    bool restart = false;
    // The limit is on distinct equations' size of support, so larger trees are passed over as P;
    // an equal Q has the same variables.
    if (first->On && FctTreeNbVars(first->On.get()) <= kMergeVariableLimit) {
      int q = p + 1;
      while (q <= fct.Eqs.count()) {
        SingleFct* later = fct.Eqs.at(q).get();
        if (!later->On || !FctTreeEqual(first->On.get(), later->On.get())) {
          ++q;
        } else if (FctIsLocal(fct, later->Id) && !FctVarIsProtected(run, later->Id)) {
          ReplaceVarEverywhere(fct, later->Id, first->Id, false);
          FctRemoveSingleFct(fct, later);
          merged = true;
        } else if (FctIsLocal(fct, first->Id) && !FctVarIsProtected(run, first->Id)) {
          ReplaceVarEverywhere(fct, first->Id, later->Id, false);
          FctRemoveSingleFct(fct, first);
          merged = true;
          // The equation at p is gone and its successor has taken the position, so p must not
          // advance.
          restart = true;
          break;
        } else {
          // Neither variable may be replaced, for example when both are outputs, so both equations
          // stay.
          ++q;
        }
      }
    }
    if (!restart) ++p;
  }
  return merged;
}

void FctRemoveUnusedLocals(Fct& fct) {
  // Passes repeat because a removed tree may have held the last leaf of another local: once an
  // unread t1 goes, a t2 read only by t1 can go too. Locals that read each other keep their
  // occurrences and stay.
  bool removed = true;
  while (removed) {
    removed = false;
    // The Ids are copied first so that removals cannot disturb the walk over the local list.
    std::vector<int> ids;
    for (const auto& var : fct.Local) ids.push_back(var->id);
    for (const int id : ids) {
      if (SingleFctOfVar(fct, id) == nullptr || FctNbOccur(fct, id) > 0) continue;
      while (const SingleFct* sf = SingleFctOfVar(fct, id)) FctRemoveSingleFct(fct, sf);
      removed = true;
    }
  }
  fct.nLocal = fct.Local.count();
}

namespace {

// The steps after the inversions were pushed to the leaves.
FctPtr SimplifyPushed(KitRun& run, FctPtr copy) {
  FoldAllOnTrees(*copy);
  FctCompactAll(run, *copy);
  FctRemoveTrivialEquations(run, *copy);
  // Substituted and inverted trees may contain constants again, so the ON trees are folded before
  // they are compared.
  FoldAllOnTrees(*copy);
  if (copy->Eqs.count() < kMergeEquationLimit) {
    // Each merge renames leaves, which can make other trees equal, so passes run until one merges
    // nothing.
    while (FctMergeEqualTrees(run, *copy)) {
    }
  }
  FctRemoveUnusedLocals(*copy);
  return copy;
}

}  // namespace

FctPtr FctSimplify(KitRun& run, Fct& fct) {
  fct.nLocal = fct.Local.count();
  return SimplifyPushed(run, FctPropagateInvCopy(run, fct));
}

FctPtr FctSimplifyTaking(KitRun& run, FctPtr fct) {
  fct->nLocal = fct->Local.count();
  return SimplifyPushed(run, FctPropagateInvTaking(run, std::move(fct)));
}

}  // namespace drom::fitkit
