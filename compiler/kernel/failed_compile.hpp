#pragma once
// A compile that fails leaves nothing that passes for its result: a chip programmer or a
// simulation would take an older JEDEC or absolute file of the design for this run's.
// The output phase removes every download, absolute and signal file it was asked for
// when it fails itself. When any compiler phase fails, the kernel removes those named
// after the source: the absolute and signal files when the run asked for them (a, s)
// and, with n, the JEDEC file (j); once the parser has run, also the download files
// named after the design (j, h, i without n), whose names the parser's hand-over file
// holds. When the run would have started a fitter, also the fitter's results
// (fitter_results.hpp): its JEDEC, pin and placement files, fitted PLA and timing models,
// under the source's name and the design's. The fitter the device names is noted in ctx
// when no fitter has started yet.
#include "compiler/kernel/kernel_context.hpp"

namespace drom::kernel {

// Reads the groups' names from the parser's hand-over file (none when it cannot be read).
void note_design_names(KernelContext& ctx);

void remove_results_of_failed_compile(KernelContext& ctx);

}  // namespace drom::kernel
