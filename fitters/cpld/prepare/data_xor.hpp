#pragma once
// The questions of the XOR trial that preparation makes on its own (xor_steps.cpp): which
// register data equations are worth trying on the macrocell's XOR gate, and what the XOR the
// detection made of one of them costs in product terms.
#include "fitters/kit/core/list.hpp"
#include "fitters/kit/fct/fct.hpp"

namespace drom::cpld {

// The data equations of D flip-flops that need more product terms than one macrocell's five
// (outputs of the design, not another signal's alias, not a single-term control and not
// already a node of a parity tree), in output order.
fitkit::List<int> WideDataEquations(const fitkit::Fct& fct, const fitkit::List<int>& parity_nodes);

// The product terms of the two operands of the XOR that the detection made of the variable
// (the variable itself or the leaf its equation became drives the XOR box); a large number
// when the box or an operand is not found, so that the rewrite is not taken.
int XorOperandTerms(const fitkit::Fct& fct, int id);

}  // namespace drom::cpld
