#pragma once
// Which engine simulates the design: engine V for a device of architecture kind 9, else
// engine A. The device is the one named on the command line or, when none is, the one
// stored in the design's absolute file.
#include <string>

#include "simulator/kernel/sim_kernel_context.hpp"

namespace drom::sim_kernel {

inline constexpr int kArchEngineV = 9;

// Results of the choice from the absolute file, beside the device lookup's own.
enum AbsChoice : int {
  kAbsEngineV = 0,
  kAbsEngineA = 1,
  kAbsNotOpened = 2,
  kAbsShortHeader = 3,
};

// 0 engine V, 1 engine A, 2 or 3 for the absolute file, else the lookup's result.
// `device` receives the name read from the file.
int sim_engine_from_abs(const std::string& abs_path, const std::string& library_path, std::string& device);

// Switches the engine rows for the run; failures end the run with their messages.
void choose_engine(SimKernelContext& ctx);

}  // namespace drom::sim_kernel
