/*
 * Merges equations that expand to the same cubes and removes locals that merely stand for another
 * signal. The two passes are meant to alternate: a merge turns the later equation into a leaf of
 * the earlier variable, and the alias pass then renames that variable's readers and deletes the
 * equation. Such renaming can make further equations equal, which a new merge pass finds.
 */
#include "fitters/kit/simplify/merge_equations.hpp"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "fitters/kit/fct/conversions.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/pterm_ops.hpp"
#include "fitters/kit/fct/tree_ops.hpp"
#include "fitters/kit/fct/var_ops.hpp"

namespace drom::fitkit {
namespace {

// A leaf of a local or an output: such an equation only renames another signal.
bool IsAliasTree(const Fct& fct, const FctTree* tree) {
  if (tree == nullptr || tree->selector != kVarLeaf) return false;
  const int id = static_cast<int>(tree->value);
  return FctIsLocal(fct, id) || FctIsOutput(fct, id);
}

bool Contains(const DomList& cover, const PTerm& cube, int w) {
  return std::any_of(cover.begin(), cover.end(), [&](const PTerm& c) { return PTermEqual(c, cube, w); });
}

// The same number of cubes and the same cubes, in any order.
bool SameCubes(const DomList& a, const DomList& b, int w) {
  // Both directions are needed because covers may hold duplicates: {x, x, y} and {x, y, z} have
  // equal counts and the first lies within the second, yet z is missing from the first.
  if (a.count() != b.count()) return false;
  return std::all_of(a.begin(), a.end(), [&](const PTerm& c) { return Contains(b, c, w); }) &&
         std::all_of(b.begin(), b.end(), [&](const PTerm& c) { return Contains(a, c, w); });
}

}  // namespace

void FctRenameVar(int from, int to, Fct& fct) {
  for (auto& sf : fct.Eqs) FctTreeReplaceVar(sf->On.get(), from, to, kVarLeaf);
}

bool FctMergeEqualEquations(KitRun& run, Fct& fct) {
  const VarOrder order = VarOrderOf(&fct.Out, &fct.In, &fct.Local);
  const int w = PTermWords(static_cast<int>(order.size()));
  std::vector<std::optional<DomList>> covers;
  for (const auto& sf : fct.Eqs) covers.push_back(FctTreeToLPTerm(run, sf->On.get(), order));

  bool changed = false;
  const int count = fct.Eqs.count();
  for (int j = 1; j <= count; ++j) {
    const SingleFct& kept = *fct.Eqs.at(j);
    // An equation without a cover cannot be compared. Aliases are left to FctDropAliasLocals, so a
    // merge does not point one alias at another.
    if (FctIsOutput(fct, kept.Id) || IsAliasTree(fct, kept.On.get()) || !covers[j - 1]) continue;
    for (int k = j + 1; k <= count; ++k) {
      SingleFct& later = *fct.Eqs.at(k);
      if (!covers[k - 1] || !SameCubes(*covers[j - 1], *covers[k - 1], w)) continue;
      later.On = FctTreeNewVar(kept.Id);
      // Keeps the cover in step with the new tree, since later rounds of j compare it again.
      covers[k - 1] = FctTreeToLPTerm(run, later.On.get(), order);
      changed = true;
    }
  }
  return changed;
}

void FctDropAliasLocals(Fct& fct) {
  for (int pos = 1; pos <= fct.Eqs.count();) {
    const SingleFct& sf = *fct.Eqs.at(pos);
    if (FctIsOutput(fct, sf.Id) || !IsAliasTree(fct, sf.On.get())) {
      ++pos;
      continue;
    }
    // The Id is copied because the erase below ends the life of sf, and the rename must come first
    // because it reads the leaf in sf.On. The position does not advance after the erase, as the
    // next equation has moved into it.
    const int id = sf.Id;
    FctRenameVar(id, static_cast<int>(sf.On->value), fct);
    auto& eqs = fct.Eqs.items();
    eqs.erase(eqs.begin() + (pos - 1));
    if (const int local = VarPosOfId(&fct.Local, id); local > 0) {
      auto& locals = fct.Local.items();
      locals[static_cast<std::size_t>(local - 1)] = std::move(locals.back());
      locals.pop_back();
      --fct.nLocal;
    }
  }
}

}  // namespace drom::fitkit
