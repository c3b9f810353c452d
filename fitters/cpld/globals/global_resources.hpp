#pragma once
// The device's global resources: global clock, clear and output-enable pins given to the
// signals that can or must use them, global-fold latches, the Global_OE nodes, and the fast
// input-latch pairs.
#include <string>
#include <string_view>
#include <vector>

#include "fitters/kit/core/list.hpp"
#include "fitters/kit/fct/fct.hpp"

namespace drom::cpld {

struct CpldRun;

// The kinds of global pins and lines: global clock, global clear, output enable.
inline constexpr int kGlobalClock = 3, kGlobalClear = 4, kGlobalOe = 6;

// Gives the global pins; false when a required global signal cannot get one (error 302 set).
bool GlobalPinsAssign(CpldRun& run, const fitkit::Fct& fct);
// Places one signal on a free pin of the kind (3 clock, 4 clear, 6 output enable).
bool GlobalPinTake(CpldRun& run, const std::string& name, int kind, const fitkit::List<int>& pins);

// The gate reads its control of the kind inverted (a clock: on the falling edge, or a latch
// open while low).
bool ControlReadInverted(const fitkit::Gate& gate, int kind);
// The polarities (true: inverted) in which the registers, latches and tri-state drivers read
// the signal as a control of the kind, in the order lines serve them: first the polarity of
// the first gate that cannot take a product term for it (a clock beside a clock enable, an
// output enable beside a set), else of the first gate; then the other one when some gate
// reads it. Empty when no gate reads it.
std::vector<bool> ControlPolarities(const fitkit::Fct& fct, const std::string& name, int kind);
// A global line of the pass serves the signal as a control of the kind in that polarity
// (run.place.global_lines, filled by GlobalPinsAssign).
bool GlobalLineServes(CpldRun& run, std::string_view name, int kind, bool inverted);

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
