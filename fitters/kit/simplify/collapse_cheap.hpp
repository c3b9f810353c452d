#pragma once
// Collapse of cheap locals: a local whose equation costs little to copy into its users is
// substituted into every ON tree and disappears, which gives the later passes fewer, larger
// equations to work on. An output whose ON tree is a constant is substituted the same way
// (the output itself stays).
#include "fitters/kit/core/kit_run.hpp"
#include "fitters/kit/fct/fct.hpp"

namespace drom::fitkit {

// For each equation in Eqs order: a local with u leaves in all ON trees and l leaves in its
// own ON tree goes when u * (l - 1) - l < threshold (substituted into every ON tree, then
// removed with its variable; the same position is examined again), so with the thresholds
// 0 and 1 callers use, a local used once or whose tree is a single leaf always goes; an output
// whose ON tree is a constant (or its NOT) is substituted into every ON tree. When anything
// was substituted the Fct's kind word becomes 0. Always 1.
int FctCollapseCheapLocals(KitRun& run, Fct& fct, int threshold);

}  // namespace drom::fitkit
