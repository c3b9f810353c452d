#pragma once
// Runs the enabled phases in table order and turns their results into the run's end.
#include <string>

#include "compiler/kernel/kernel_context.hpp"

namespace drom::kernel {

// Runs every enabled row; returns 0 when all succeeded. A failure ends the run through
// KernelContext::fatal and does not return.
int run_phases(KernelContext& ctx);

// Engine choice from the device named in an absolute file: 0 engine V, 1 engine A,
// 2 the file cannot be opened, 3 its header cannot be read, or the device lookup's
// result (5, 6, 8, 9, 10, 12). `device` receives the name read from the file.
int sim_engine_from_abs(const std::string& abs_path, const std::string& library_path, std::string& device);

}  // namespace drom::kernel
