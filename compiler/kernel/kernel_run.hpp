#pragma once
// The two forms of a compiler run: a command line and a run record.
#include <cstdint>

#include "compiler/common/entries.h"
#include "compiler/kernel/kernel_context.hpp"

namespace drom::kernel {

// The entries of the phase libraries the kernel is linked with.
const PhaseEntries& linked_phase_entries();

// argv holds argc words, then two reserved entries, then the shared-files directory.
int kernel_proc(const PhaseEntries& entries, std::int32_t number, std::uint32_t listbox, std::uint32_t notify,
                int argc, char** argv);
int kernel_vb(const PhaseEntries& entries, run_record* record);

}  // namespace drom::kernel
