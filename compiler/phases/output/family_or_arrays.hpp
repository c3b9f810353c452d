#pragma once
// The group-level set-up of the OR-array devices ("ep312", "ep324"): how many terms each
// output needs, and the borrowing of term blocks between neighbouring outputs.
#include <vector>

#include "compiler/phases/output/design_data.hpp"
#include "compiler/phases/output/device_data.hpp"
#include "compiler/phases/output/family_tables.hpp"
#include "compiler/phases/output/pin_index.hpp"

namespace drom::output {

// Every output with terms whose output cell is its pin's main cell sets the needed count
// of its pin's row; then the borrowing pass. Returns, per pin index entry, the row of the
// table it drew on (-1: none).
std::vector<int> family_c_plan(std::vector<OrTableRow>& rows, const PinIndex& index, const DesignGroup& group,
                               const OutputDevice& device);

}  // namespace drom::output
