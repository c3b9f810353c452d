// Long sums divided by one of their kernels, the divisor becoming a foldback (or a sum that
// reads the inversion of one), so that the sum needs fewer product terms of its macrocells.
#include <optional>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/place/resource_count.hpp"
#include "fitters/cpld/prepare/netlist_queries.hpp"
#include "fitters/cpld/reduce/reduce_steps.hpp"
#include "fitters/kit/cover/tree_minimize.hpp"
#include "fitters/kit/fct/conversions.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/tree_ops.hpp"
#include "fitters/kit/synth/factor_divide.hpp"
#include "fitters/kit/synth/factor_kernels.hpp"

namespace drom::cpld {

using namespace fitkit;

namespace {

// The kernels a step tries: a long sum has thousands, and the first ones (the sum over its
// common cube and the quotients by single literals) hold the divisions worth making.
constexpr int kStepKernels = 64;

struct Division {
  DomList divisor, quotient, remainder;
};

// The division by a kernel, when the kernel divides the cover and the division is more than
// the cover over itself.
std::optional<Division> DivideBy(CpldRun& run, const DomList& cover, const DomList& kernel, int w) {
  FactorQuotient q = FactorDivide(run.kit, cover, kernel, w, false);
  if (!q.quotient || q.quotient->empty()) return std::nullopt;
  const int remainder = q.remainder ? q.remainder->count() : 0;
  if (remainder == 0 && kernel.count() == cover.count() && q.quotient->count() == 1) return std::nullopt;
  return Division{kernel, std::move(*q.quotient), q.remainder ? std::move(*q.remainder) : DomList()};
}

int Size(const Division& d) { return d.quotient.count() + d.remainder.count(); }

// The terms of an OR (the tree itself when it is no OR).
int Terms(const FctTree* tree) {
  tree = Unwrapped(tree);
  return tree != nullptr && tree->selector == kOr ? tree->sons.count() : 1;
}

// One factoring step on the OR held by `sum`; false when it failed.
bool FactorStep(CpldRun& run, Fct& fct, TreePtr& sum) {
  const VarOrder order = VarOrderOf(&fct.In, &fct.Out, &fct.Local);
  const int n = static_cast<int>(order.size());
  const int w = PTermWords(n);
  const std::optional<DomList> cover = FctTreeToLPTerm(run.kit, sum.get(), order);
  if (!cover) return false;
  const std::vector<DomList> kernels = FactorKernelCubes(run.kit, *cover, n, kStepKernels);
  std::optional<Division> best;
  TreePtr best_tree;
  for (const DomList& kernel : kernels) {
    std::optional<Division> d = DivideBy(run, *cover, kernel, w);
    if (!d) continue;
    const bool replace = !best || Size(*d) < Size(*best) || FctTreeIsConst(best_tree.get());
    if (!replace) continue;
    best = std::move(d);
    best_tree = FctTreeMinimize(run.kit, fct, FctTreeFromPTermList(run.kit, &best->divisor, order).get());
  }
  if (!best || !best_tree || FctTreeIsConst(best_tree.get())) return false;

  TreePtr d;
  const int shape = FoldbackShape(best_tree.get());
  if (shape == 1) {
    d = FctTreeNewVar(NewPlainLocal(fct, std::move(best_tree)));
    run.prep.foldback.add(static_cast<int>(d->value));
  } else if (shape == 2) {
    FctTree* divisor = UnwrappedNode(best_tree.get());
    TreePtr product = FctTreeNew();
    product->selector = kAnd;
    for (auto& son : divisor->sons) product->sons.add(ComplementLiteral(std::move(son)));
    const int local = NewPlainLocal(fct, std::move(product));
    run.prep.foldback.add(local);
    d = FctTreeNewNot(FctTreeNewVar(local));
  } else {
    FctTree* divisor = UnwrappedNode(best_tree.get());
    if (divisor->selector != kOr) return false;
    int literals = 0;
    for (const auto& son : divisor->sons) literals += IsLiteral(son.get()) ? 1 : 0;
    if (literals < 2) return false;
    TreePtr product = FctTreeNew();
    product->selector = kAnd;
    auto& sons = divisor->sons.items();
    for (std::size_t k = 0; k < sons.size();) {
      if (!IsLiteral(sons[k].get())) {
        ++k;
        continue;
      }
      product->sons.add(ComplementLiteral(std::move(sons[k])));
      sons.erase(sons.begin() + static_cast<long>(k));
    }
    divisor->sons.add(FctTreeNewNot(FctTreeNewVar(NewFoldbackLocal(run, fct, std::move(product)))));
    d = std::move(best_tree);
  }
  TreePtr factor = FctTreeNew();
  factor->selector = kAnd;
  factor->sons.add(FctTreeFromPTermList(run.kit, &best->quotient, order));
  factor->sons.add(std::move(d));
  TreePtr result = FctTreeNew();
  result->selector = kOr;
  result->sons.add(std::move(factor));
  if (!best->remainder.empty()) result->sons.add(FctTreeFromPTermList(run.kit, &best->remainder, order));
  FctTreeToSop(run.kit, result, fct);
  sum = std::move(result);
  return true;
}

}  // namespace

void SumFactor(CpldRun& run, Fct& fct) {
  for (auto& eq : fct.Eqs) eq->user = 0;
  const List<SingleFct*> work = run.part.remaining;
  for (SingleFct* eq : work) {
    if (!eq->On || FctTreeNbOccur(eq->On.get(), eq->Id) > 0) continue;
    List<int> inputs;
    const int t = EquationPtCount(run, fct, *eq, eq->Id, inputs);
    if (t < 6) continue;
    SingleFct* owner = SumOwner(run, fct, *eq);
    if (owner == nullptr) continue;
    int removed = 0;
    // Every step that succeeds rewrites the sum; a sum of t terms takes at most t steps.
    for (int step = 0; step < t && t - removed > 5; ++step) {
      const int before = Terms(owner->On.get());
      if (!FactorStep(run, fct, owner->On)) break;
      removed += before - Terms(owner->On.get());
    }
  }
}

}  // namespace drom::cpld
