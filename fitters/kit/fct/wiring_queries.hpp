#pragma once
// Queries of the extra wiring that the fitter and the writers use to go from a signal to the
// gate that drives it and to the name it bears at a pin. Names compare ignoring case.
#include <string>
#include <string_view>

#include "fitters/kit/core/kit_run.hpp"
#include "fitters/kit/fct/fct.hpp"

namespace drom::fitkit {

// 1-based position of the alias pair whose signal is name; 0 when none or no wiring.
int AliasFind(std::string_view name, const ExtraWiring* wiring);

// The name under which the signal is seen at a pin. Without wiring or alias pair: name.
// Otherwise the gate that takes name as data, inJ or inK, else the register whose out, outBar
// or outZ is name (none: name); that gate's outZ, else out, else outBar; the alias of that
// output when it is set and names no signal of the alias table, else the output itself.
std::string FctPinName(KitRun& run, const Fct& fct, std::string_view name);

// The first gate entry, skipping kinds 1, 6, 7, 10 and 13, whose out, outBar or outZ is name;
// kind receives its kind. None and kind 0 when there is none.
Gate* WiringFindRegByPin(const Fct& fct, std::string_view name, int& kind);
// The register of the signal whose alias is name (WiringFindRegByPin of that pair's signal);
// none when no pair has that alias.
Gate* WiringFindRegByAlias(const Fct& fct, std::string_view name, int& kind);
// The first gate (never a buffer or a black box) whose outZ is name, or none.
Gate* WiringFindGateByOutZ(const Fct& fct, std::string_view name);

// The kind of the first Gate entry whose data is name, -1 when none.
int WiringGateKindOf(const Fct& fct, const char* name);

// The Id of the first equation whose ON tree is a plain leaf of id, 0 when none.
int FctFindCopyOf(const Fct& fct, int id);

}  // namespace drom::fitkit
