#pragma once
// Rewrites of the extra wiring that prepare a read function system for placement: tri-state
// and bidirectional buffers become tri-state gates, wire loops that hold their value while an
// enable is off become latches, and the remaining wire gates are dissolved into plain
// equations. All work in place; a caller that needs the unchanged system keeps a copy.
#include "fitters/kit/core/kit_run.hpp"
#include "fitters/kit/fct/fct.hpp"

namespace drom::fitkit {

// Every BI_BUF and TS_BUF buffer becomes a TH_GATE entry (a new gate, every phase 0, with the
// buffer's nameB; data = in, out = out, oe = en, oePhase = enPhase; a TS_BUF without out, as
// a netlist's tri-state pad buffer is bound, drives its pad instead). A BI_BUF's nameB also
// joins the fitter's bidirectional-buffer list (started empty by each call), its pad signal
// leaves the inputs, every leaf of the pad becomes a leaf of out, and the pad's alias pair
// goes; out, the pin now, takes the pad's alias (the pin name a netlist's port gave the pad)
// when it has none of its own. Other buffers stay. Nothing happens without wiring.
void WiringBuffersToTristates(KitRun& run, Fct& fct);

// Turns each WIRE_GATE entry (in list order) whose loop behaves as a latch into an L_GATE.
// The ON tree T of the wire's data, minimised, must be an OR with hold terms: ANDs of exactly
// the feedback (the wire's out) and one literal. G is the AND of the negated hold literals,
// D the minimised T with each hold literal made false. When T equals (out * !G) + (G * D)
// (FctTreesEquivalent), the data's equation becomes D, a new output XXL_<n> (with an alias
// pair without alias) gets the equation G and becomes the latch's enable (clock kind L1),
// out takes its pin name as alias when that differs, and "LATCH FOUND ... " is printed.
// Any other entry stays as it was.
void WiringFindLatches(KitRun& run, Fct& fct);

// Dissolves every WIRE_GATE entry, in list order: the variable p named by the pin name of the
// wire's out (FctPinName) gets the data's equation and polarity (an equation it had goes);
// when that name differs from out, out's leaves become leaves of p and out leaves the inputs,
// otherwise out moves from the inputs to the locals (and a p of polarity -1 becomes 1 with
// every leaf of it complemented). The alias pairs of out and data go, data leaves the outputs
// and the entry is deleted.
void WiringRemoveWires(KitRun& run, Fct& fct);

}  // namespace drom::fitkit
