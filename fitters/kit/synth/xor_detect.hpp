#pragma once
// XOR detection: an equation of the form P xor G, with P a product of literals of a group of
// inputs and G any function, is rewritten as an XOR black box of the extra wiring ("XOR",
// pins I_1, I_2 and O) fed by two new outputs, one computing P and one G. The fitter runs it
// while it prepares a design, so that the macrocell's XOR gate can take the XOR.
//
// An equation is rewritten only when its product terms give P (a group whose graph shows a
// XOR with a function of the group that is no product gives none) and P xor G is proven equal
// to it; an equation that cannot be proven keeps its form.
//
// The run's XorCandidates list says which equations are examined (all of them when it is
// empty or absent); a call leaves on it the variables it rewrote.
#include "fitters/kit/core/kit_run.hpp"
#include "fitters/kit/fct/fct.hpp"

namespace drom::fitkit {

// Replaces the system when it rewrote an equation; prints one line per detection.
void XorDetect(KitRun& run, FctPtr& fct);

// Tests the single-equation system t (inputs: the variables of the equation, in order of first
// occurrence; one output, the variable; one equation) of the candidate at position pos of the
// whole system s; 1 when it rewrote it, t then being the rewritten, minimised system whose
// extra wiring holds the XOR gate. New variables ("QRN_<Id>") are added to s and t; the alias
// entry the whole system needs is appended to aliases.
int XorTestEquation(KitRun& run, Fct& s, FctPtr& t, int pos, List<AliasPair>& aliases);

}  // namespace drom::fitkit
