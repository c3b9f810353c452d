#pragma once
// Runs the enabled phases in table order and turns their results into the run's end.
#include <string>

#include "compiler/kernel/kernel_context.hpp"

namespace drom::kernel {

// Runs every enabled row; returns 0 when all succeeded. A failure ends the run through
// KernelContext::fatal and does not return.
int run_phases(KernelContext& ctx);

}  // namespace drom::kernel
