#pragma once
// The status messages a kernel sends its caller's notify window during a run: the status
// text (101), the memory text (102), the total time (103) and, before each phase or
// engine, the "Module: " line. Texts are valid only during the send. Header-only, shared
// by the compiler and simulator kernels.
#include <cstdint>
#include <string>

#include "compiler/common/text_format.hpp"
#include "platform/host_hooks.hpp"
#include "platform/window_messages.hpp"

namespace drom::common {

inline void send_status_text(platform::WindowId notify, const char* text) {
  platform::send_message(notify, platform::kNotifyStatus, reinterpret_cast<std::uintptr_t>(text), 0);
}

inline void send_status_memory(platform::WindowId notify) {
  const std::string text = format("Memory Avail.: %ld", 1048576L);
  platform::send_message(notify, platform::kNotifyMemory, reinterpret_cast<std::uintptr_t>(text.c_str()), 0);
}

inline void send_status_time(platform::WindowId notify, int seconds) {
  const std::string text = format("Total Time: %d secs", seconds);
  platform::send_message(notify, platform::kNotifyTime, reinterpret_cast<std::uintptr_t>(text.c_str()), 0);
}

// "Module: " and the name into the status list box and as the status text, then the
// memory and time texts, then the host's pending window events.
inline void send_status_module(platform::WindowId notify, platform::WindowId status_listbox,
                               const std::string& name, int seconds_since_start) {
  // The status line holds at most 79 characters.
  const std::string text = ("Module: " + name).substr(0, 79);
  const auto pointer = reinterpret_cast<std::uintptr_t>(text.c_str());
  platform::send_message(status_listbox, platform::kListAddString, pointer,
                         static_cast<std::intptr_t>(pointer));
  send_status_text(notify, text.c_str());
  send_status_memory(notify);
  send_status_time(notify, seconds_since_start);
  platform::pump_messages();
}

}  // namespace drom::common
