/*
 * Walks the equations once, copying cheap locals and constant outputs into their readers. Each
 * decision counts leaves in the trees as earlier substitutions left them, so the order of Eqs
 * matters.
 */
#include "fitters/kit/simplify/collapse_cheap.hpp"

#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/tree_ops.hpp"

namespace drom::fitkit {

int FctCollapseCheapLocals(KitRun& run, Fct& fct, int threshold) {
  bool substituted = false;
  int pos = 1;
  while (pos <= fct.Eqs.count()) {
    const SingleFct& sf = *fct.Eqs.at(pos);
    // An equation without ON tree has nothing to put in place of its leaves.
    if (sf.On && FctIsLocal(fct, sf.Id)) {
      const long uses = FctNbOccur(fct, sf.Id);
      const long leaves = FctTreeNbLeaves(sf.On.get());
      // Copying adds leaves - 1 at each use and saves the local's own tree: 3 uses of 2 leaves
      // give 3 * 1 - 2 = 1, which stays under threshold 0 or 1.
      if (uses * (leaves - 1) - leaves < threshold) {
        FctSubstVar(run, fct, sf);
        FctRemoveSingleFct(fct, &sf);
        substituted = true;
        continue;
      }
    } else if (sf.On && FctIsOutput(fct, sf.Id) && FctTreeIsConst(sf.On.get())) {
      FctSubstVar(run, fct, sf);
      substituted = true;
    }
    ++pos;
  }
  if (substituted) fct.kind = 0;
  return 1;
}

}  // namespace drom::fitkit
