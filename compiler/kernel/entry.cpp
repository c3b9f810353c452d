// Entries of libdromk.so. No exception crosses into the caller.
#include "compiler/common/entries.h"
#include "compiler/kernel/kernel_run.hpp"

// Passes the caller's arguments on unchanged behind the linked phase entries; an exception becomes
// the return value 1.
extern "C" int32_t DromkProc(int32_t number, uint32_t listbox, uint32_t notify, int32_t argc, char** argv) {
  try {
    return drom::kernel::kernel_proc(drom::kernel::linked_phase_entries(), number, listbox, notify, argc,
                                     argv);
  } catch (...) {
    return 1;
  }
}

extern "C" int32_t DromkVB(run_record* record) {
  // A null record gets the same answer as an exception, before kernel_vb is called.
  if (record == nullptr) return 1;
  try {
    return drom::kernel::kernel_vb(drom::kernel::linked_phase_entries(), record);
  } catch (...) {
    return 1;
  }
}
