#pragma once
// The exclusive OR of a read design in the form the kit's later steps take. The EQN reader
// keeps '^' as an operator node, which the technology mapping, the minimisation and the
// product-term conversions do not know; the read command rewrites every one into its sum of
// products a * !b + !a * b, written as the EQN writer writes it. Each operand stands twice in
// that form, so an operand that is more than a literal first becomes a new local "xor_<n>"
// (the first free number) that the sum reads: a chain of n operators gives at most n - 1
// locals, never a tree that doubles with each link. A constant operand leaves the other
// operand (0) or its complement (1).
#include "fitters/kit/core/kit_run.hpp"
#include "fitters/kit/fct/fct.hpp"

namespace drom::fitkit {

// Rewrites every '^' node of the ON, OFF and DC trees; the new locals' equations follow the
// system's equations in the order their operands are met.
void FctExpandXor(KitRun& run, Fct& fct);

}  // namespace drom::fitkit
