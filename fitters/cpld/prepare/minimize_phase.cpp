// Minimisation and polarity: the kit's local minimisation (equations too large split into
// "SF" locals at their root), split equations rebuilt in their inverted form, every OR
// equation given its cheaper polarity, every local back to phase 1; and the polarity of
// literal foldback locals.
//
// A variable of phase -1 is implemented inverted: its signal is the complement of its
// equation. Leaves of outputs read the signal; the locals end with phase 1, so their leaves
// read their equation.
#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/prepare/netlist_queries.hpp"
#include "fitters/cpld/prepare/prepare_steps.hpp"
#include "fitters/kit/cover/fct_complement.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/fct_services.hpp"
#include "fitters/kit/fct/tree_ops.hpp"
#include "fitters/kit/fct/var_ops.hpp"
#include "fitters/kit/simplify/minimize_local.hpp"

namespace drom::cpld {

using namespace fitkit;

namespace {

// Inside the tree, every leaf of a local named "SF..." becomes a copy of its equation, until
// none is left; the locals so met are collected.
void SubstituteSplitLocals(CpldRun& run, const Fct& fct, TreePtr& tree, std::vector<int>& met) {
  if (!tree) return;
  if (tree->selector == kVarLeaf) {
    const int id = static_cast<int>(tree->value);
    const Var* var = VarFromId(&fct.Local, id);
    const SingleFct* sf = var != nullptr && var->name.rfind("SF", 0) == 0 ? SingleFctOfVar(fct, id) : nullptr;
    if (sf == nullptr || !sf->On) return;
    if (std::find(met.begin(), met.end(), id) == met.end()) met.push_back(id);
    tree = FctTreeCopy(run.kit, sf->On.get());
    SubstituteSplitLocals(run, fct, tree, met);
    return;
  }
  for (auto& son : tree->sons) SubstituteSplitLocals(run, fct, son, met);
}

// A split equation, its split locals substituted back, stored as its complement in sum of
// products with the variable inverted. Split locals no other equation reads go.
void RebuildSplit(CpldRun& run, Fct& fct, int id) {
  SingleFct* sf = SingleFctOfVar(fct, id);
  Var* var = FctVarById(fct, id);
  if (sf == nullptr || !sf->On || var == nullptr) return;
  std::vector<int> met;
  SubstituteSplitLocals(run, fct, sf->On, met);
  TreePtr complement = FctTreePropagateInv(run.kit, sf->On.get(), 1);
  if (!complement) return;
  FctTreeToSop(run.kit, complement, fct);
  sf->On = std::move(complement);
  var->polarity = -var->polarity;
  for (const int local : met) {
    const SingleFct* split = SingleFctOfVar(fct, local);
    if (split != nullptr && FctNbOccur(fct, local) == 0) FctRemoveSingleFct(fct, split);
  }
}

// Whether the minimised complement of an OR equation replaces it.
bool ComplementIsCheaper(const Fct& fct, const FctTree& tree, const FctTree* complement,
                         const std::string& name) {
  if (complement == nullptr) return false;
  bool inverted = false;
  // A single literal can only come from an OR that minimisation left reducible; it stays.
  if (LiteralVar(complement, inverted) != 0 || FctTreeIsConst(complement)) return false;
  const FctTree* other = Unwrapped(complement);
  if (other->selector == kOr && other->sons.count() >= Unwrapped(&tree)->sons.count()) return false;
  return !(other->selector == kAnd && IsControlInput(name, fct));
}

// An OR of n terms is only replaced by a complement of fewer terms. A raw complement of more
// than 4 n + 16 cubes does not minimise that far in practice (the winning complements of the
// benchmark designs stay well inside), so its costly minimisation is skipped.
int ComplementBoundOf(const Fct& fct, int id) {
  const FctTree* tree = FctTreeOfVar(fct, id);
  return tree == nullptr ? std::numeric_limits<int>::max() : 4 * LocalTermCount(tree) + 16;
}

}  // namespace

bool TakeCheaperComplement(CpldRun& run, Fct& fct, SingleFct& sf, const FctTree* complement) {
  if (!sf.On || !IsOrOfTerms(sf.On.get())) return false;
  Var* var = FctVarById(fct, sf.Id);
  if (var == nullptr || !ComplementIsCheaper(fct, *sf.On, complement, var->name)) return false;
  sf.On = FctTreeCopy(run.kit, complement);
  var->polarity = -var->polarity;
  return true;
}

void MinimizeAndPhase(CpldRun& run, FctPtr& fct) {
  const bool split = !run.settings.edif_input;
  if (split) run.kit.SplitModeFlag = 1;
  FctPtr minimized = FctMinimizeLocal(run.kit, *fct, 1, 50);
  run.kit.SplitModeFlag = 0;
  fct = std::move(minimized);

  if (split && run.kit.SplitList) {
    run.prep.split_ids = *run.kit.SplitList;
    for (const int id : run.prep.split_ids) RebuildSplit(run, *fct, id);
  }

  const ComplementBound bound = [&fct](int id) { return ComplementBoundOf(*fct, id); };
  if (FctPtr complement = FctComplement(run.kit, *fct, cube::espresso_policy(), bound)) {
    if (complement->nIn == fct->nIn && complement->nOut == fct->nOut &&
        complement->Eqs.count() == fct->Eqs.count()) {
      for (auto& sf : fct->Eqs) TakeCheaperComplement(run, *fct, *sf, FctTreeOfVar(*complement, sf->Id));
    }
  }

  for (auto& local : fct->Local) {
    if (local->polarity == 1) continue;
    local->polarity = 1;
    InvertVarEverywhere(*fct, local->id);
  }
}

void FoldbackPolarity(CpldRun& run, Fct& fct) {
  for (const int id : run.prep.foldback) {
    SingleFct* sf = FctIsLocal(fct, id) ? SingleFctOfVar(fct, id) : nullptr;
    bool inverted = false;
    if (sf == nullptr || LiteralVar(sf->On.get(), inverted) == 0) continue;
    sf->On = FctTreeNewNot(std::move(sf->On));
    FctTreeToSop(run.kit, sf->On, fct);
    InvertVarEverywhere(fct, id);
  }
}

}  // namespace drom::cpld
