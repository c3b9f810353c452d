#pragma once
// The two forms of a simulation run: a command line and a run record.
#include <cstdint>

#include "compiler/common/entries.h"
#include "simulator/kernel/sim_kernel_context.hpp"

namespace drom::sim_kernel {

// The engines the kernel library is linked with.
const EngineEntries& linked_engine_entries();

// Command-line form: argc words of argv. All output goes to the console.
int kernel_proc(const EngineEntries& entries, std::int32_t number, std::uint32_t listbox,
                std::uint32_t notify, int argc, char** argv);
// Run-record form: the record's texts fill na; output goes to the record's list box.
int kernel_vb(const EngineEntries& entries, const run_record* record);

// Runs the enabled engine rows; an engine that fails ends the run through the fatal
// path. Returns 0.
int run_phases(SimKernelContext& ctx);

}  // namespace drom::sim_kernel
