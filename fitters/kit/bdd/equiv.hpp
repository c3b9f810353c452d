#pragma once
// Equivalence of two function systems: their interfaces and extra wirings are compared, then
// their outputs one group at a time. For each group the cone of logic is cut out of both
// systems, a variable order is derived from the cone's structure, both cones are built as
// decision graphs over that order, and the graphs are compared. An output whose graph passes
// the graph limits (or holds an operator the graphs do not take) is reported as not
// checkable; two systems that differ nowhere else are then not proven equal, which no caller
// may read as equal.
//
// The messages go to the run's console stream, and only while the fitter's EquivVerbose word
// is non-zero.
#include "fitters/kit/core/kit_run.hpp"
#include "fitters/kit/fct/fct.hpp"

namespace drom::fitkit {

// What a check of two systems found.
enum class EquivResult {
  Equivalent,     // every output checked and the same
  NotEquivalent,  // the interfaces or wirings differ, or an output checked differs
  NotProven,      // nothing found to differ, but some outputs could not be checked
};

// Checks whether a and b compute the same outputs. group outputs are checked together (a
// group below 1 counts as 1). Both systems are changed: their cheap locals are collapsed and
// a's outputs are put in b's order.
EquivResult EquivFct(KitRun& run, Fct& a, Fct& b, int group);

// 1 when the two trees over fct's variables are proven to compute the same function, else 0
// (also when the check could not finish: such trees are never taken for equal). Each tree
// becomes a one-output system whose output "SF<n>" (n = FctNextVarId of fct, the same in
// both) has a copy of the tree as its equation and whose inputs are the variables the tree
// uses, in order of first use; the two are compared by EquivFct with groups of one, so trees
// over different variables are never equivalent. A missing tree counts as the constant 0.
int FctTreesEquivalent(KitRun& run, const Fct& fct, const FctTree* tree1, const FctTree* tree2);

// A new Fct with copies of all inputs, of the output at position p (1-based) and, when group
// is not 1 and q is a position of an output, of the output at q, with their equations; every
// local or output reached from those equations (through NOT, AND and OR nodes) becomes a
// local of the cone, with a copy of its equation. The cone has no extra wiring.
FctPtr FctConeOfOutputs(KitRun& run, const Fct& fct, int p, int q, int group);

// Sorts the inputs into the graph order: an input reached on more paths from the outputs
// (each path weighted by the depth of the equation it leaves) comes first. Uses the inputs'
// fourth range word and the equations' user words as scratch. A leaf of a variable the system
// does not declare prints "** Unknown variable in PropagateWeight" on standard error and ends
// the command with error number 6.
void PropagateWeight(KitRun& run, Fct& fct);

}  // namespace drom::fitkit
