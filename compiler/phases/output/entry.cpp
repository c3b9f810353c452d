// Entry of libdromc.so: the output phase.
#include "compiler/common/entries.h"
#include "compiler/common/phase_entry.hpp"
#include "compiler/phases/output/output_messages.hpp"
#include "compiler/phases/output/output_run.hpp"

// Runs the output phase through phase_entry, handing it two callables: one runs the phase with its
// own message object, the other raises the fatal out-of-memory message through a fresh one.
extern "C" int32_t DromcProc(uint32_t listbox, uint32_t notify, int32_t argc, char** argv) {
  using namespace drom;
  return common::phase_entry(
      listbox, notify, argc, argv,
      [&] {
        output::OutputMessages messages;
        return output::run_output(messages, argc, argv);
      },
      [] { output::OutputMessages().fatal(output::kOutOfMemory, "output"); });
}
