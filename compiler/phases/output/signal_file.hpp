#pragma once
// The signal file (source base name + ".sim"): the waveform editor's list of a compiled
// design's signals. Three sections per design group, each opened by a "%" keyword line
// and closed by "%END": the pins and nodes with their numbers and declared polarities,
// the fields with their members, and the equations in sum-of-products form. A DC file of
// several groups gives the sections of every group in order.
#include <string>

#include "compiler/phases/output/design_data.hpp"

namespace drom::output {

// One variable of a product or left-hand side; complemented when `is_true` is false.
std::string sim_variable(const DesignGroup& design, bool is_true, std::size_t index);

// The three sections of one group.
std::string signal_group_text(const DesignGroup& design);

}  // namespace drom::output
