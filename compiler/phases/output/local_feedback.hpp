#pragma once
// The local-feedback rule of the "ep1800" (family D): the device is four quadrants, and a
// product term of an output may read only signals of the output's own quadrant or the
// global input pins. A literal of another quadrant whose complement column lies in the
// local columns of the array (below 24) cannot be wired: error 15 "invalid local feedback".
#include <optional>

#include "compiler/common/message_reporter.hpp"
#include "compiler/phases/output/design_data.hpp"
#include "compiler/phases/output/device_data.hpp"
#include "compiler/phases/output/pin_index.hpp"

namespace drom::output {

// 'i' for a global input pin, 'a' to 'd' for the quadrants; none for a pin outside the
// device's pins 2 to 84 (power, clock and node numbers).
std::optional<char> ep1800_quadrant(int pin);

// The number of product terms of pin index entry `entry` that read at least one signal
// they may not read, each such literal reported (error 15; a literal without a pin entry
// is internal error 1008). An output whose pin has no quadrant is not checked; a literal
// whose pin has no quadrant is not a fault.
int local_feedback_check(const DesignGroup& design, const OutputDevice& device, const PinIndex& index,
                         int entry, common::MessageReporter& messages);

}  // namespace drom::output
