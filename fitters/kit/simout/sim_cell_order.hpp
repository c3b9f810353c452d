#pragma once
// The order in which every view prints the cells of a model record: the output driver, its
// enable AND and literal cells; the pass buffer; the register, then the AND and literal cells
// of its clock, reset, preset and enable groups; the XOR, the AND and literal cells of its
// second input; the OR; the product-term ANDs; the literal cells of each term in term order;
// the AND and literal cells of the foldback group. Absent cells are skipped.
#include <functional>

#include "fitters/kit/simout/sim_model.hpp"

namespace drom::fitkit {

void SimForEachCell(const SimMacrocell& record, const std::function<void(const SimCell&)>& visit);

}  // namespace drom::fitkit
