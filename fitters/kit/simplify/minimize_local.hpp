#pragma once
// Local minimisation of a function system: every equation is re-minimised on its own, over the
// inputs and locals, without flattening the system. An equation whose sum of products would
// pass the product-term cap is first split into new "SF" locals (per product, or per operand of
// its root in the fitter's split mode); equal equations are then merged and locals that only
// rename another signal disappear.
#include <functional>

#include "fitters/kit/core/kit_run.hpp"
#include "fitters/kit/fct/fct.hpp"

namespace drom::fitkit {

// A new, locally minimised copy of fct (fct itself is not changed); run.TermCap is set to cap.
// 1. A copy with inversions pushed to the leaves gets its ON trees' constants propagated, is
//    copied that way again and has its ON trees compacted.
// 2. Outputs used in some equation are appended, as copies, to the inputs, so that every
//    expansion stops at them.
// 3. Each equation in turn (new ones included) is expanded over the inputs then the locals
//    (FctTreeToLPTermCapped); only whether it gave up matters. One that gave up is split: with
//    run.SplitModeFlag set by FctSplitSons at its root, its Id appended to run.SplitList (made
//    afresh for the call); otherwise by FctTreeSplitProducts.
// 4. After a split, equal equations are merged and alias locals dropped until a merge pass
//    changes nothing.
// 5. Inputs that bear an output's name leave the input list.
// 6. Every equation's ON, DC and OFF trees are minimised (FctMinimizeTrees; equations whose
//    variable Id `keep` accepts are not) and compacted.
// 7. A don't-care set other than 0, or a mode other than 1, prints
//    "La on aurait utilise la min globale\n" (the fitter's callers always pass mode 1).
FctPtr FctMinimizeLocal(KitRun& run, const Fct& fct, int mode, int cap,
                        const std::function<bool(int)>& keep = {});

// Step 2 and step 5 on their own, for the passes that expand equations the same way: outputs
// that some equation reads are appended, as copies (same Id), to the inputs; inputs that bear
// an output's name leave the input list.
void FctAddUsedOutputsToInputs(Fct& fct);
void FctRemoveInputsNamedAsOutputs(Fct& fct);

}  // namespace drom::fitkit
