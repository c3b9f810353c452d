#pragma once
// Which engine simulates the design: engine V for a device of architecture kind 9, else
// engine A. The device is the one named on the command line or, when none is, the one
// stored in the design's absolute file.
#include "simulator/kernel/sim_kernel_context.hpp"

namespace drom::sim_kernel {

// Switches the engine rows for the run; failures end the run with their messages.
void choose_engine(SimKernelContext& ctx);

}  // namespace drom::sim_kernel
