/*
 * Minimises each equation separately, after splitting those whose expansion passes the
 * product-term cap. The work is done on a copy that goes through inversion pushing, constant
 * propagation, splitting, merging and finally tree minimisation. Outputs that are read stand in
 * the input list while equations are expanded for splitting, and are taken out before
 * minimisation. The cap and the split list travel in the run object, so they must be set before
 * the split step.
 */
#include "fitters/kit/simplify/minimize_local.hpp"

#include <utility>

#include "fitters/kit/core/messages.hpp"
#include "fitters/kit/cover/tree_minimize.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/fct_services.hpp"
#include "fitters/kit/fct/tree_ops.hpp"
#include "fitters/kit/fct/var_ops.hpp"
#include "fitters/kit/simplify/compact.hpp"
#include "fitters/kit/simplify/const_propagate.hpp"
#include "fitters/kit/simplify/merge_equations.hpp"
#include "fitters/kit/simplify/resynth_capped.hpp"
#include "fitters/kit/simplify/split_products.hpp"

namespace drom::fitkit {

void FctAddUsedOutputsToInputs(Fct& fct) {
  const int outputs = fct.Out.count();
  for (int pos = 1; pos <= outputs; ++pos) {
    const Var& output = *fct.Out.at(pos);
    if (FctNbOccur(fct, output.id) == 0) continue;
    fct.In.add(VarCopy(output));
    ++fct.nIn;
  }
}

// The match is by name, not by Id, so an input that bore an output's name before the copies were
// added goes as well.
void FctRemoveInputsNamedAsOutputs(Fct& fct) {
  auto& inputs = fct.In.items();
  for (auto it = inputs.begin(); it != inputs.end();) {
    if (VarFromNameInList(&fct.Out, (*it)->name) != nullptr) {
      it = inputs.erase(it);
      --fct.nIn;
    } else {
      ++it;
    }
  }
}

namespace {

// Splits every equation whose expansion passes the cap; true when one was split.
bool SplitLargeEquations(KitRun& run, Fct& fct) {
  bool split = false;
  // The count is read again on each round, so equations added by a split are expanded in their
  // turn.
  for (int pos = 1; pos <= fct.Eqs.count(); ++pos) {
    // Rebuilt for each equation because a split may have added locals that the next tree reads.
    const VarOrder order = VarOrderOf(&fct.In, &fct.Local);
    SingleFct& sf = *fct.Eqs.at(pos);
    if (FctTreeToLPTermCapped(run, sf.On.get(), order).outcome != ExpandOutcome::GaveUp) continue;
    split = true;
    if (run.SplitModeFlag != 0) {
      FctSplitSons(fct, *sf.On);
      run.SplitList->add(sf.Id);
    } else {
      FctTreeSplitProducts(run, fct, *sf.On);
    }
  }
  return split;
}

}  // namespace

FctPtr FctMinimizeLocal(KitRun& run, const Fct& fct, int mode, int cap,
                        const std::function<bool(int)>& keep) {
  run.TermCap = cap;
  if (run.SplitModeFlag != 0) run.SplitList = List<int>();

  FctPtr pushed = FctPropagateInvCopy(run, fct);
  for (auto& sf : pushed->Eqs) FctConstPropagate(sf->On);
  FctPtr work = FctPropagateInvCopy(run, *pushed);
  pushed.reset();
  FctCompactAll(run, *work);

  FctAddUsedOutputsToInputs(*work);
  // Merging repeats because dropping aliases can expose new equalities. If locals t1 and t2 are
  // equal, x = t1 OR c and y = t2 OR c match only after t2's leaves have become t1.
  if (SplitLargeEquations(run, *work)) {
    while (FctMergeEqualEquations(run, *work)) FctDropAliasLocals(*work);
  }
  FctRemoveInputsNamedAsOutputs(*work);

  FctMinimizeTrees(run, *work, keep);
  for (auto& sf : work->Eqs) {
    for (TreePtr* tree : {&sf->On, &sf->Dc, &sf->Off}) FctCompactFctTree(run, *tree);
  }

  // The kit's console stream is where every message of the kit goes (a silent command sends
  // it to a log file), so this note follows it rather than standard output.
  if (FctHasDcSet(*work) || mode != 1) MsgPrint(run, "La on aurait utilise la min globale\n");
  return work;
}

}  // namespace drom::fitkit
