#pragma once
// Rebuilding a gate for a cell that lacks one of its controls or its kind: the set/reset box
// (a second register that stands in for a preset or reset the cell cannot provide), the
// polarity swap (the register stores the complement, so reset and preset trade places) and
// migration to the D flip-flop (or latch) of the kinds the library does not offer.
#include "fitters/kit/synth/techmap_state.hpp"

namespace drom::fitkit::techmap {

// `replace_preset`: the box stands in for the preset, else for the reset.
void SetResetBox(Mapper& mapper, WiringEntry& entry, bool replace_preset);
void PolaritySwap(Mapper& mapper, WiringEntry& entry);
// False when the gate's kind does not migrate (tri-state gates).
bool Migrate(Mapper& mapper, WiringEntry& entry);

}  // namespace drom::fitkit::techmap
