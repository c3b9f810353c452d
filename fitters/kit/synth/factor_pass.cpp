#include "fitters/kit/synth/factor_pass.hpp"

#include <utility>
#include <vector>

#include "fitters/kit/fct/conversions.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/pterm_ops.hpp"
#include "fitters/kit/fct/var_ops.hpp"
#include "fitters/kit/simplify/collapse_cheap.hpp"

namespace drom::fitkit {
namespace {

// The cover without repeated cubes and without cubes that lie in another cube. An expanded
// tree may hold both (an OR concatenates its sons' cubes); the extraction steps divide covers
// algebraically, which takes every cube for a term of its own, so such a cube would show up as
// a kernel of its own ("1 + x") and be extracted again and again.
DomList WithoutContainedCubes(DomList cover, int w) {
  std::vector<bool> contained(static_cast<std::size_t>(cover.count()) + 1, false);
  for (int i = 1; i <= cover.count(); ++i) {
    const PTerm& cube = cover.at(i);
    for (int j = 1; j <= cover.count() && !contained[static_cast<std::size_t>(i)]; ++j) {
      if (j == i || !PTermContains(cover.at(j), cube, w)) continue;
      // Of two equal cubes the first stays.
      contained[static_cast<std::size_t>(i)] = !PTermEqual(cover.at(j), cube, w) || j < i;
    }
  }
  DomList kept;
  for (int i = 1; i <= cover.count(); ++i)
    if (!contained[static_cast<std::size_t>(i)]) kept.add(std::move(cover.at(i)));
  return kept;
}

FctPtr Rebuild(KitRun& run, const Fct& x, const FactorWork& work) {
  FctPtr result = FctNew(x.name);
  result->nIn = x.nIn;
  result->nOut = x.nOut;
  result->nLocal = x.nLocal;
  for (const VarList* list : {&x.In, &x.Out, &x.Local}) {
    VarList& copy = list == &x.In ? result->In : list == &x.Out ? result->Out : result->Local;
    for (const auto& var : *list) copy.add(VarCopy(*var));
  }
  // The equations' Ids, then one new local per further cover.
  VarOrder order = VarOrderOf(&x.In, &x.Local);
  std::vector<int> ids;
  for (const auto& sf : x.Eqs) ids.push_back(sf->Id);
  while (ids.size() < work.covers.size()) {
    VarPtr local = FctNewFreshVar(*result);
    order.push_back(local->id);
    ids.push_back(local->id);
    result->Local.add(std::move(local));
  }
  for (std::size_t index = 0; index < work.covers.size(); ++index) {
    SingleFctPtr sf = SingleFctNew();
    sf->Id = ids[index];
    sf->On = FctTreeFromPTermList(run, &work.covers[index], order);
    result->Eqs.add(std::move(sf));
  }
  return result;
}

}  // namespace

FctPtr FactorPass(KitRun& run, const Fct& x, const FactorParams& params) {
  FactorWork work(run, params);
  work.inputs = x.In.count();
  work.n = x.In.count() + x.Local.count();
  work.w = PTermWords(work.n);
  work.restricted = x.Out.count();
  const VarOrder order = VarOrderOf(&x.In, &x.Local);
  for (const auto& sf : x.Eqs) {
    std::optional<DomList> cover = FctTreeToLPTerm(run, sf->On.get(), order);
    if (!cover) return FctCopy(run, &x);
    work.covers.push_back(WithoutContainedCubes(std::move(*cover), work.w));
  }

  const bool single_literals = params.cost_model == 1 || params.cost_model == 4 || params.cost_model == 10 ||
                               (params.cost_model == 3 && params.area);
  bool literal_changed = false;
  bool cube_changed = false;
  for (const int threshold : kFactorThresholds) {
    if (literal_changed || cube_changed) FactorDropKernels(work);
    const bool kernel_changed = FactorKernelStep(work, threshold);
    literal_changed = false;
    if (single_literals && (kernel_changed || cube_changed)) literal_changed = FactorSingleLiteralStep(work);
    if (literal_changed || kernel_changed) work.candidates.clear();
    cube_changed = FactorCubeStep(work, threshold);
  }

  FctPtr result = Rebuild(run, x, work);
  FctCollapseCheapLocals(run, *result, 1);
  result->nLocal = result->Local.count();
  return result;
}

}  // namespace drom::fitkit
