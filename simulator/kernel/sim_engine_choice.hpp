#pragma once
// Which engine simulates the design: engine V for a device of architecture kind 9, else
// engine A. The device is the one named on the command line or, when none is, the one
// stored in the design's absolute file.
#include <string>

#include "compiler/common/absolute_file_name.hpp"
#include "simulator/kernel/sim_kernel_context.hpp"

namespace drom::sim_kernel {

inline constexpr int kArchEngineV = common::kArchEngineVDevices;

// Switches the engine rows for the run; failures end the run with their messages.
void choose_engine(SimKernelContext& ctx);

}  // namespace drom::sim_kernel
