#pragma once
// The extra wiring: records, copy, and the signal fields that name a signal (the questions
// "does the wiring use this signal" and "how often", and renaming).
//
// The signal fields: of a Gate clock, reset, preset, enable, oe, data, inJ, inK, extra1 to
// extra3, out, outBar and outZ (never nameA and nameB, which are names, not signals); of a
// Buffer in, out, pad and en; of a black box the signal of each pin. Entries whose kind lies
// outside T_GATE .. BUF_GATE are skipped. An empty name names no signal.
#include <memory>
#include <string_view>

#include "fitters/kit/fct/fct.hpp"

namespace drom::fitkit {

std::unique_ptr<ExtraWiring> WiringNew();
// Copies the gate entries (a Gate's word is not copied) and the alias pairs; Pins starts empty.
std::unique_ptr<ExtraWiring> WiringCopy(const ExtraWiring* wiring);
void WiringFree(std::unique_ptr<ExtraWiring>& wiring);

std::unique_ptr<WiringEntry> WiringEntryNew();
Gate GateNew();
Buffer BufferNew();
UnknownGate UnknownGateNew();
UnknownGatePin UnknownGatePinNew();

// The number of signal fields that carry the name.
int WiringSignalCount(const Fct& fct, std::string_view name);
bool WiringUsesSignal(const Fct& fct, std::string_view name);
// Puts new_name in every signal field equal to old_name; with with_aliases set, also in
// both texts of every alias pair.
void WiringRenameSignal(Fct& fct, std::string_view old_name, std::string_view new_name, bool with_aliases);

}  // namespace drom::fitkit
