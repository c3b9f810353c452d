// The foldback list: the locals that are one product term (a macrocell gives one such term
// back to its block, inverted), and their collapse into the sums and products that read them
// plainly, where a foldback costs more than the literals it stands for.
#include <string>
#include <utility>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/prepare/netlist_queries.hpp"
#include "fitters/cpld/reduce/reduce_steps.hpp"
#include "fitters/kit/core/list_ops.hpp"
#include "fitters/kit/core/messages.hpp"
#include "fitters/kit/cover/tree_minimize.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/fct_services.hpp"
#include "fitters/kit/fct/tree_ops.hpp"
#include "fitters/kit/simplify/depth.hpp"

namespace drom::cpld {

using namespace fitkit;

int FoldbackShape(const FctTree* tree) {
  tree = Unwrapped(tree);
  if (tree == nullptr) return 0;
  if (IsLiteral(tree) || tree->selector == kNot) return 1;
  if (tree->selector != kAnd && tree->selector != kOr) return 0;
  for (const auto& son : tree->sons)
    if (!IsLiteral(son.get())) return 0;
  return tree->selector == kAnd ? 1 : 2;
}

bool FoldbackForm(CpldRun& /*run*/, Fct& fct, SingleFct& eq) {
  const int shape = FoldbackShape(eq.On.get());
  if (shape != 2) return shape == 1;
  // An OR of literals: its complement is one product term.
  FctTree* sum = UnwrappedNode(eq.On.get());
  TreePtr product = FctTreeNew();
  product->selector = kAnd;
  for (auto& son : sum->sons) product->sons.add(ComplementLiteral(std::move(son)));
  eq.On = std::move(product);
  InvertVarEverywhere(fct, eq.Id);
  return true;
}

void FoldbackCandidates(CpldRun& run, Fct& fct) {
  PrepLists& prep = run.prep;
  prep.foldback = List<int>();
  for (int pos = 1; pos <= fct.Eqs.count(); ++pos) {
    SingleFct& eq = *fct.Eqs.at(pos);
    if (!FctIsLocal(fct, eq.Id) || !eq.On || HasId(prep.xor_operands, eq.Id)) continue;
    if (HasId(prep.soft_buffer_ids, eq.Id) && !HasId(prep.foldback_ids, eq.Id)) continue;
    if (FoldbackForm(run, fct, eq)) prep.foldback.add(eq.Id);
  }
}

namespace {

// Replaces the plain leaves of the foldback inside the ANDs and ORs of the tree by copies of
// its product; true when one was replaced.
bool CollapseInto(CpldRun& run, FctTree& node, int id, const FctTree& product) {
  if (node.selector != kAnd && node.selector != kOr) return false;
  bool changed = false;
  List<TreePtr> moved;  // inside an AND: literals and flattened sons, appended at the end
  auto& sons = node.sons.items();
  for (std::size_t k = 0; k < sons.size();) {
    FctTree& son = *sons[k];
    if (son.selector == kVarLeaf && son.value == id) {
      changed = true;
      if (node.selector == kAnd && (IsLiteral(&product) || product.selector == kAnd)) {
        if (product.selector == kAnd) {
          for (const auto& factor : product.sons) moved.add(FctTreeCopy(run.kit, factor.get()));
        } else {
          moved.add(FctTreeCopy(run.kit, &product));
        }
        sons.erase(sons.begin() + static_cast<long>(k));
        continue;
      }
      sons[k] = FctTreeCopy(run.kit, &product);
    } else if (CollapseInto(run, son, id, product)) {
      changed = true;
    }
    ++k;
  }
  for (auto& son : moved) node.sons.add(std::move(son));
  return changed;
}

}  // namespace

void FoldbackExtract(CpldRun& run, Fct& fct) {
  FoldbackCandidates(run, fct);
  PrepLists& prep = run.prep;
  const List<int> foldbacks = prep.foldback;
  for (const int f : foldbacks) {
    const SingleFct* fb = SingleFctOfVar(fct, f);
    if (fb == nullptr || !fb->On) continue;
    const TreePtr product = FctTreeCopy(run.kit, Unwrapped(fb->On.get()));
    for (int pos = 1; pos <= fct.Eqs.count(); ++pos) {
      SingleFct& eq = *fct.Eqs.at(pos);
      if (eq.Id == f || !eq.On) continue;
      if (!HasId(prep.xor_ids, eq.Id)) {
        if (CollapseInto(run, *eq.On, f, *product)) eq.On = FctTreeMinimize(run.kit, fct, eq.On.get());
        continue;
      }
      // An XOR of two variables keeps its shape: a foldback operand becomes a copy of its own.
      if (FctTreeNbVars(eq.On.get()) != 2 || FctTreeNbOccur(eq.On.get(), f) == 0) continue;
      const int copy = NewPlainLocal(fct, FctTreeCopy(run.kit, product.get()));
      FctTreeReplaceVar(fct.Eqs.at(pos)->On.get(), f, copy, kVarLeaf);
    }
  }
  bool user_collapsed = false;
  List<int> kept;
  for (const int f : prep.foldback) {
    const SingleFct* fb = SingleFctOfVar(fct, f);
    if (fb != nullptr && FctNbOccur(fct, f) - FctTreeNbOccur(fb->On.get(), f) > 0) {
      kept.add(f);
      continue;
    }
    if (fb != nullptr) FctRemoveSingleFct(fct, fb);
    if (HasId(prep.foldback_ids, f)) user_collapsed = true;
  }
  prep.foldback = std::move(kept);
  if (user_collapsed) MsgPrint(run.kit, "Warning : Some user foldbacks are collapsed\n");
}

void FoldbackListOrder(CpldRun& run, const Fct& fct) {
  struct Keyed {
    int depth;
    int id;
  };
  List<Keyed> keyed;
  std::ostream* report = run.host.Report().stream;
  for (const int id : run.prep.foldback_ids) {
    const FctTree* tree = FctTreeOfVar(fct, id);
    if (tree == nullptr) {
      const Var* var = FctVarById(fct, id);
      if (var != nullptr && report != nullptr)
        *report << "Warning : " << var->name << " is not a foldback.\n";
      continue;
    }
    int depth = 0;
    FctTreeDepth(fct, tree, depth);
    keyed.add({depth, id});
  }
  ListSort(keyed, 0, [](const Keyed& a, const Keyed& b) { return a.depth - b.depth; });
  run.prep.foldback_ids = List<int>();
  for (const Keyed& k : keyed) run.prep.foldback_ids.add(k.id);
}

}  // namespace drom::cpld
