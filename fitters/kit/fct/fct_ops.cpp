/*
 * Builds, copies, moves and takes apart function systems, and answers questions about them by
 * linear search on variable Ids. A full copy is made in two passes: FctCopyWithoutTrees lays down
 * the lists, wiring and bare equations, then FctCopy fills in the trees. The lookups return
 * borrowed pointers into the system, which end with the equation they point to. Code that adds or
 * removes variables must keep nIn, nOut and nLocal in step with the lists.
 */
#include "fitters/kit/fct/fct_ops.hpp"

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <utility>

#include "fitters/kit/fct/tree_ops.hpp"
#include "fitters/kit/fct/var_ops.hpp"
#include "fitters/kit/fct/wiring_ops.hpp"
#include "fitters/kit/simplify/depth.hpp"

namespace drom::fitkit {
namespace {

bool InList(const VarList& vars, int id) { return VarFromId(&vars, id) != nullptr; }

}  // namespace

FctPtr FctNew(std::optional<std::string> name) {
  auto fct = std::make_unique<Fct>();
  fct->name = std::move(name);
  return fct;
}

// Trees are paired with their equations by position, so FctCopyWithoutTrees must keep the order of
// Eqs and skip none.
FctPtr FctCopy(KitRun& run, const Fct* fct) {
  if (fct == nullptr) return nullptr;
  FctPtr copy = FctCopyWithoutTrees(*fct);
  for (int pos = 1; pos <= copy->Eqs.count(); ++pos) {
    const SingleFct& from = *fct->Eqs.at(pos);
    SingleFct& to = *copy->Eqs.at(pos);
    to.On = FctTreeCopy(run, from.On.get());
    to.Off = FctTreeCopy(run, from.Off.get());
    to.Dc = FctTreeCopy(run, from.Dc.get());
  }
  return copy;
}

FctPtr FctCopyWithoutTrees(const Fct& fct) {
  auto copy = FctNew(fct.name);
  copy->kind = fct.kind;
  copy->text = fct.text;
  copy->nIn = fct.nIn;
  copy->nOut = fct.nOut;
  copy->nLocal = fct.nLocal;
  copy->In = VarListCopy(fct.In);
  copy->Out = VarListCopy(fct.Out);
  copy->Local = VarListCopy(fct.Local);
  copy->Eqs.set_capacity(fct.Eqs.capacity());
  for (const auto& sf : fct.Eqs) {
    auto shell = SingleFctNew();
    shell->Id = sf->Id;
    copy->Eqs.add(std::move(shell));
  }
  copy->Wiring = WiringCopy(fct.Wiring.get());
  copy->flagA = fct.flagA;
  return copy;
}

void FctCopyHeader(Fct& src, Fct& dst) {
  if (&src == &dst) return;
  // Exchange rather than a plain move: a moved-from optional still holds a value and a moved-from
  // int its old number, while src must end up with no name and zero counts. The wiring needs only
  // a move, since that leaves a unique_ptr null.
  dst.name = std::exchange(src.name, std::nullopt);
  dst.kind = src.kind;
  dst.text = std::exchange(src.text, std::nullopt);
  dst.nIn = std::exchange(src.nIn, 0);
  dst.nOut = std::exchange(src.nOut, 0);
  dst.nLocal = std::exchange(src.nLocal, 0);
  dst.In = std::exchange(src.In, VarList{});
  dst.Out = std::exchange(src.Out, VarList{});
  dst.Local = std::exchange(src.Local, VarList{});
  dst.Eqs = std::exchange(src.Eqs, List<SingleFctPtr>{});
  dst.Wiring = std::move(src.Wiring);
  dst.flagB = src.flagB;
}

void FctClear(Fct& fct) {
  fct.name.reset();
  fct.In = VarList{};
  fct.Out = VarList{};
  fct.Local = VarList{};
  fct.nIn = fct.nOut = fct.nLocal = 0;
  fct.Eqs = List<SingleFctPtr>{};
  fct.Wiring.reset();
}

void FctFree(FctPtr& fct) { fct.reset(); }

SingleFctPtr SingleFctNew() { return std::make_unique<SingleFct>(); }

SingleFctPtr SingleFctCopy(KitRun& run, const SingleFct& sf) {
  auto copy = SingleFctNew();
  copy->Id = sf.Id;
  copy->On = FctTreeCopy(run, sf.On.get());
  copy->Off = FctTreeCopy(run, sf.Off.get());
  copy->Dc = FctTreeCopy(run, sf.Dc.get());
  return copy;
}

void SingleFctFree(SingleFctPtr& sf) { sf.reset(); }

bool FctIsInput(const Fct& fct, int id) { return InList(fct.In, id); }
bool FctIsOutput(const Fct& fct, int id) { return InList(fct.Out, id); }
bool FctIsLocal(const Fct& fct, int id) { return InList(fct.Local, id); }

// The first equation with the Id wins. The record lives on the heap, so the pointer survives
// growth of Eqs.
SingleFct* SingleFctOfVar(const Fct& fct, int id) {
  for (const auto& sf : fct.Eqs) {
    if (sf->Id == id) return sf.get();
  }
  return nullptr;
}

// None means either that the variable has no equation or that its equation has no ON tree.
FctTree* FctTreeOfVar(const Fct& fct, int id) {
  SingleFct* sf = SingleFctOfVar(fct, id);
  return sf != nullptr ? sf->On.get() : nullptr;
}

SingleFctPtr FctRemoveSingleFct(Fct& fct, const SingleFct* sf) {
  auto& eqs = fct.Eqs.items();
  // The match is by address, not by Id, so sf must point to a record of this very system; a
  // SingleFctCopy of it is not found.
  const auto it =
      std::find_if(eqs.begin(), eqs.end(), [&](const SingleFctPtr& eq) { return eq.get() == sf; });
  if (sf == nullptr || it == eqs.end()) return nullptr;
  const bool local = FctIsLocal(fct, sf->Id);
  VarList& vars = local ? fct.Local : fct.Out;
  // Positions count from 1, so position 1 erases the element at begin(). The count drops only when
  // a variable was really erased, which keeps it equal to the list length.
  if (const int pos = VarPosOfId(&vars, sf->Id); pos > 0) {
    vars.items().erase(vars.items().begin() + (pos - 1));
    --(local ? fct.nLocal : fct.nOut);
  }
  // The record must leave the list before the erase, which would otherwise destroy it together
  // with its trees.
  SingleFctPtr removed = std::move(*it);
  eqs.erase(it);
  return removed;
}

// Only Eqs changes: var must already be in Out or Local, or be added there by the caller with its
// count.
void FctAddEquationAlias(Fct& fct, const Var& var, const Var& source) {
  auto sf = SingleFctNew();
  sf->Id = var.id;
  sf->On = FctTreeNewVar(source.id);
  fct.Eqs.add(std::move(sf));
}

bool FctHasDcSet(const Fct& fct) {
  // Only the root is looked at. An AND that merely reduces to 0 still counts as a don't-care set.
  return std::any_of(fct.Eqs.begin(), fct.Eqs.end(), [](const SingleFctPtr& sf) {
    return sf->Dc && !(sf->Dc->selector == kConst && sf->Dc->value == 0);
  });
}

void FctPrintStats(KitRun& run, std::ostream& stream, const Fct& fct) {
  if (!run.FitVerbose) return;
  // Each alias pair takes one off the IO count: 10 inputs, 6 outputs and 2 pairs print 14.
  const int aliases = fct.Wiring ? fct.Wiring->Aliases.count() : 0;
  int depth = 0;
  FctDepth(fct, depth);
  char line[160];
  std::snprintf(line, sizeof line,
                "\tIOs        = %-4d\tINodes     = %-4d \tDepth      = %-3d\tComplexity = %-6d\n",
                fct.nIn + fct.Out.count() - aliases, fct.Local.count(), depth, FctNbLeaves(fct));
  stream << line;
}

}  // namespace drom::fitkit
