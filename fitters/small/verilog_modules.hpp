#pragma once
// The parts of the Verilog timing model that follow from the design as a whole rather than
// from one signal: the flip-flop modules of the register kinds and clock/reset variants
// the design uses, the pin buffer module, the power-down latch modules, and the power-down
// timing checks of the sleep pin.
#include <functional>
#include <string>

namespace drom::small {

class Design;
struct TimingData;
struct VerilogModelOptions;

// The modules after the design module's "endmodule": each flip-flop module the design's
// registers need (kinds D, T, L; variants sc_sr, sc_ar, ac_sr, ac_ar), the buffer module
// when a signal has an output enable, and with sleep the two power-down latch modules.
std::string PrimitiveModules(const Design& design, const TimingData& timing,
                             const VerilogModelOptions& options);

// The specify block of the power-down pin, written inside the design module; own gives the
// name under which the block declares each of its specparams.
std::string PowerDownChecks(const Design& design, const TimingData& timing, const std::string& sleep_pin,
                            const std::function<std::string(const std::string&)>& own);

}  // namespace drom::small
