// A stand-in for the two kernel libraries: writes the run record it receives, byte for
// byte, into "<entry>.record" in the current directory, and talks to the windows of the
// record as a kernel does: clears the list, adds two lines, three errors, one warning.
#include <fstream>

#include "compiler/common/entries.h"
#include "platform/window_messages.hpp"

namespace {

int32_t record_run(run_record* record, const char* file) {
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(record), sizeof *record);
  using namespace drom::platform;
  send_message(record->listbox, kListResetContent, 0, 0);
  send_message(record->listbox, kListAddString, 0, reinterpret_cast<std::intptr_t>("Module: fake"));
  send_message(record->listbox, kListAddString, 0, reinterpret_cast<std::intptr_t>("[0105da] fake error"));
  send_message(record->listbox, kListSetCurSel, 1, 0);
  send_message(record->notify, kNotifyStatus, reinterpret_cast<std::uintptr_t>("Module: fake"), 0);
  for (int i = 0; i < 3; ++i) send_message(record->notify, kNotifyError, 1, 0);
  send_message(record->notify, kNotifyWarning, 1, 0);
  send_message(record->notify, kNotifyTime, reinterpret_cast<std::uintptr_t>("Total Time: 0 secs"), 0);
  send_message(record->notify, kNotifyStatus, reinterpret_cast<std::uintptr_t>("Errors encountered"), 0);
  return 1;
}

}  // namespace

extern "C" DROM_ENTRY int32_t DromkVB(run_record* record) { return record_run(record, "DromkVB.record"); }
extern "C" DROM_ENTRY int32_t TvaxkVB(run_record* record) { return record_run(record, "TvaxkVB.record"); }
