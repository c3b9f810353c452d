#pragma once
// One run of the minimizer: reads the mapping phase's DM file, minimizes the frames whose
// level asks for it, writes the DC file for the output generator and deletes the DM file.
#include "compiler/phases/minimizer/minimizer_messages.hpp"

namespace drom::minimizer {

// na: program, shared directory, library, run number, device, source, option letters,
// (unused), na[8]. Returns 0, or 1 after counted errors (a fatal error throws).
int run_minimizer(MinimizerMessages& messages, int argc, char** argv);

}  // namespace drom::minimizer
