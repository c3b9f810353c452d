// Entries of libtvaxk.so. No exception crosses into the caller.
#include "compiler/common/entries.h"
#include "simulator/kernel/sim_kernel_run.hpp"

extern "C" int32_t TvaxkProc(int32_t number, uint32_t listbox, uint32_t notify, int32_t argc, char** argv) {
  try {
    return drom::sim_kernel::kernel_proc(drom::sim_kernel::linked_engine_entries(), number, listbox, notify,
                                         argc, argv);
  } catch (...) {
    return 1;
  }
}

extern "C" int32_t TvaxkVB(run_record* record) {
  // The check must come first because kernel_vb reads record->listbox at once, and the catch below
  // does not turn a null dereference into a status.
  if (record == nullptr) return 1;
  try {
    return drom::sim_kernel::kernel_vb(drom::sim_kernel::linked_engine_entries(), record);
  } catch (...) {
    // kernel_vb builds its context before its own guard starts.
    return 1;
  }
}
