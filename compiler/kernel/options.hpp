#pragma once
// Option letters and the compiler command line.
#include <cstdio>

#include "compiler/kernel/kernel_context.hpp"

namespace drom::kernel {

// Parses one option text letter by letter, lowering letters in `text` in place (all
// but the character after m). u, s and w count only in the last text parsed.
void parse_options(KernelContext& ctx, char* text);

// Fills na from a command line; returns argc, or a value below 2 when the positional
// arguments do not suffice (the caller then prints the usage).
int parse_command_line(KernelContext& ctx, int argc, char** argv);

void kernel_usage(std::FILE* out);

}  // namespace drom::kernel
