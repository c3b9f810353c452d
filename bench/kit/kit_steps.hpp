#pragma once
// The per-PLA part of kit_bench: kit_run commands run one at a time through the kit's script
// driver, each timed, with the literal count of the current system after it.
#include <string_view>

namespace drom::fitkit {

// Runs the commands of `script` (separated by ';' or line ends) on one run and prints, per
// command, a line "step <TAB> word <TAB> 1|0 <TAB> seconds <TAB> literals" on standard output
// (literals: the leaves of the current system's equations, - when there is none). Besides the
// driver's commands it knows xor_fold: every XOR box of the current system's extra wiring
// becomes the equation O = I_1 ^ I_2 again, so that the system can be compared and written
// as equations. The console's messages go to standard error. Returns the script's exit status.
int KitSteps(std::string_view script);

}  // namespace drom::fitkit
