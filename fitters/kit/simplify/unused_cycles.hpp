#pragma once
// Removal of combinational cycles made only of locals that nothing else reads. Such a cycle
// drives no pin and no register, so after the wiring has been prepared for technology
// mapping it is dropped with its variables rather than cut. A cycle of locals that an output,
// another local or a wiring entry reads is a loop of the design, not dead logic: it stays, for
// the caller's cycle check to report.
#include <functional>

#include "fitters/kit/core/kit_run.hpp"
#include "fitters/kit/fct/fct.hpp"

namespace drom::fitkit {

// The wiring preparation of technology mapping, which must succeed (non-zero) before cycles
// are removed. Technology mapping supplies the real one, which creates the wiring lists when
// they are missing and cuts the loops through the wiring.
using WiringPreparation = std::function<int(KitRun&, Fct&)>;

// The preparation used until technology mapping supplies its own: it prepares nothing and
// succeeds exactly when the Fct already has its wiring lists.
int WiringListsExist(KitRun& run, Fct& fct);

// When prepare succeeds, repeats: check the Fct for a cycle (FctCheckCycles); stop when there
// is none; when every name of the cycle text is a local and nothing outside the cycle reads
// one of them, print "Info -  The following Local unused cycle is deleted :\n" and
// " <text>\n" and remove those locals with all their equations; otherwise stop.
void FctRemoveUnusedCycles(KitRun& run, Fct& fct, const WiringPreparation& prepare = WiringListsExist);

}  // namespace drom::fitkit
