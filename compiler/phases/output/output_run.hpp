#pragma once
// One run of the output phase: options, listing, the outputs of every design group, the
// error check, and the removal of the hand-over files (the DC file and the property
// file), which goes whichever way the run ends.
#include "compiler/phases/output/output_messages.hpp"

namespace drom::output {

// The body of DromcProc. Returns 0; a counted error or a fatal error unwinds through the
// reporter (common::FatalError) after the clean-up.
int run_output(OutputMessages& messages, int argc, char** argv);

}  // namespace drom::output
