#pragma once
// Logic-cell reduction: single-product-term locals become foldbacks, sums are factored
// around foldback divisors and split into products of foldbacks; and cascade splitting of
// sums longer than a macrocell. Both change the design in place (it may be replaced by a
// better factored copy).
#include "fitters/kit/fct/fct.hpp"

namespace drom::cpld {

struct CpldRun;

// Reshapes the design for fewer macrocells and returns the logic-cell count; run.prep's
// foldback list and XOR operand list are made new, the partition's remaining list built.
int LogicReduce(CpldRun& run, fitkit::Fct& fct);

// Splits the sums of more than five product terms into cascaded locals (the driver's
// cascade strategy), with the block-input limit `input_limit`.
void CascadeSplitAll(CpldRun& run, fitkit::Fct& fct, int input_limit);

}  // namespace drom::cpld
