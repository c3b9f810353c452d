#pragma once
// The device's global resources: global clock, clear and output-enable pins given to the
// signals that can or must use them, global-fold latches, the Global_OE nodes, and the fast
// input-latch pairs.
#include <string>

#include "fitters/kit/core/list.hpp"
#include "fitters/kit/fct/fct.hpp"

namespace drom::cpld {

struct CpldRun;

// Gives the global pins; false when a required global signal cannot get one (error 302 set).
bool GlobalPinsAssign(CpldRun& run, const fitkit::Fct& fct);
// Places one signal on a free pin of the kind (3 clock, 4 clear, 6 output enable).
bool GlobalPinTake(CpldRun& run, const std::string& name, int kind, const fitkit::List<int>& pins);

// Turns the global-fold nodes into latches where the device needs it.
void GlobalFoldPrepare(CpldRun& run, fitkit::Fct& fct);
// Puts a transparent latch, always open, between the variable's logic and its readers, so
// the signal reaches the global lines through a macrocell register.
void GlobalFoldLatch(CpldRun& run, fitkit::Fct& fct, int var_id);
// Replaces the Global_OE names by the output-enable variables they name (preparation).
void GlobalOeNodes(CpldRun& run, fitkit::Fct& fct);
// The variable whose (inverted) leaf is the output-enable equation of the gate of that name;
// 0 when there is none. The OE_node entry of the name then bears the variable's name.
int GlobalOeResolve(CpldRun& run, fitkit::Fct& fct, const std::string& name);

// The fast input-latch pairs of the pass (run.place.fast_inlatch).
void FastInlatchAuto(CpldRun& run, fitkit::Fct& fct);
void FastInlatchFromList(CpldRun& run, fitkit::Fct& fct);
// 1-based position of the register on the pair list, 0 when none.
int FastInlatchIndex(CpldRun& run, int reg_id);
// The register paired with the input, 0 when none.
int FastInlatchRegOfInput(CpldRun& run, int input_id);

}  // namespace drom::cpld
