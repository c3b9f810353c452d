#pragma once
// Option letters and the simulator command line.
#include <cstdio>

#include "simulator/kernel/sim_kernel_context.hpp"

namespace drom::sim_kernel {

// Reads one option word (without its '-'), lowering its letters in place. The u flag
// counts only in the last word read; j, l, n and w are collected for the engine.
void parse_options(SimKernelContext& ctx, char* word);

// Fills na from the words (argv form) or checks the record's option text (record form),
// then chooses the engine. Returns argc, or a value below 2 when the positional words
// do not suffice (the caller then prints the usage).
int parse_command_line(SimKernelContext& ctx, int argc, char** argv);

void kernel_usage(std::FILE* out);

}  // namespace drom::sim_kernel
