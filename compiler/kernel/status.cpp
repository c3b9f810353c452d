// Status messages of a run to the caller's notify window and list box.
#include <cstdint>

#include "compiler/common/text_format.hpp"
#include "compiler/kernel/kernel_context.hpp"
#include "platform/host_hooks.hpp"

namespace drom::kernel {

// The text travels as its address in the first parameter, so a receiver that wants to keep it must
// copy the characters.
void KernelContext::status_text(const char* text) {
  platform::send_message(notify, platform::kNotifyStatus, reinterpret_cast<std::uintptr_t>(text), 0);
}

void KernelContext::status_memory() {
  std::string text = common::format("Memory Avail.: %ld", 1048576L);
  platform::send_message(notify, platform::kNotifyMemory, reinterpret_cast<std::uintptr_t>(text.c_str()), 0);
}

void KernelContext::status_time(int seconds) {
  std::string text = common::format("Total Time: %d secs", seconds);
  platform::send_message(notify, platform::kNotifyTime, reinterpret_cast<std::uintptr_t>(text.c_str()), 0);
}

// The prefix takes 8 of the 79 characters, so a name is cut after 71. The notify window gets name,
// memory and time in that order, after the list box line.
void KernelContext::status_module(const std::string& name) {
  // The status line holds at most 79 characters.
  std::string text = ("Module: " + name).substr(0, 79);
  auto pointer = reinterpret_cast<std::uintptr_t>(text.c_str());
  // The address goes in both parameters; a nonzero first one lets a receiver tell a module line
  // from an ordinary one.
  platform::send_message(status_listbox, platform::kListAddString, pointer,
                         static_cast<std::intptr_t>(pointer));
  status_text(text.c_str());
  status_memory();
  status_time(seconds_since_start());
  platform::pump_messages();
}

}  // namespace drom::kernel
