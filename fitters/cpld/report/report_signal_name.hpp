#pragma once
// The name under which the fit report shows a signal. A signal that is a pin of a register,
// latch or tri-state gate of the design (its data input, clock, reset, preset, output enable
// or clock enable) is shown as that gate's own name with the pin's suffix (".D", ".T", ".L",
// ".TH", ".C", ".LH", ".AR", ".AP", ".OE", ".CE"), so the report speaks of the register the
// user wrote rather than of the fitter's internal equation names.
#include <string>
#include <string_view>

#include "fitters/kit/fct/fct.hpp"

namespace drom::cpld {

// The shown name of `name`: unchanged unless it has an alias entry and the first gate of the
// extra wiring (buffers skipped) that has it among its pins takes it as data, clock, reset,
// preset, output enable or clock enable.
std::string ReportSignalName(const fitkit::Fct& fct, std::string_view name);

}  // namespace drom::cpld
