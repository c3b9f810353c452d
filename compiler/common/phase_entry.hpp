#pragma once
// The frame that every phase entry puts around its run: the wait cursor, the caller's
// list box and notify window, and the unwind point that turns a fatal error into the
// result 1. No exception leaves the entry.
#include <cstdint>
#include <new>

#include "compiler/common/message_reporter.hpp"
#include "compiler/common/printer.hpp"
#include "platform/host_hooks.hpp"

namespace drom::common {

// `run` does the phase's work and returns 0 or 1; `report_out_of_memory` prints the
// phase's fatal "out of memory" message (it may throw FatalError).
template <typename Run, typename ReportOutOfMemory>
std::int32_t phase_entry(std::uint32_t listbox, std::uint32_t notify, std::int32_t argc, char** argv, Run run,
                         ReportOutOfMemory report_out_of_memory) {
  platform::WaitCursor cursor;
  // No list box means the console: output to a window that does not exist is lost.
  if (listbox == 0) wp_set_console(1);
  wp_set_listbox(listbox);
  set_notify_window(notify);
  if (argc < 3 || argv == nullptr) return 1;
  try {
    try {
      return run();
    } catch (const FatalError&) {
      return 1;
    } catch (const std::bad_alloc&) {
      try {
        report_out_of_memory();
      } catch (const FatalError&) {
      }
      return 1;
    }
  } catch (...) {
    return 1;
  }
}

}  // namespace drom::common
