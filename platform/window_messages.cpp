/*
 * Keeps the receivers in one table, keyed by window id. Registering adds an entry under the next
 * id, and sending looks the entry up and calls it directly, so the receiver's result goes straight
 * back to the sender.
 */
#include "platform/window_messages.hpp"

#include <map>
#include <memory>

namespace drom::platform {
namespace {

struct WindowTable {
  std::map<WindowId, std::shared_ptr<MessageReceiver>> receivers;
  WindowId next_id = 1;
};

WindowTable& table() {
  static WindowTable instance;
  return instance;
}

}  // namespace

WindowId register_window(MessageReceiver receiver) {
  WindowTable& t = table();
  WindowId id = t.next_id++;
  // After id 4294967295 the counter wraps to 0, which stands for no window, so it goes on from 1.
  if (t.next_id == 0) t.next_id = 1;
  t.receivers[id] = std::make_shared<MessageReceiver>(std::move(receiver));
  return id;
}

void unregister_window(WindowId id) { table().receivers.erase(id); }

std::intptr_t send_message(WindowId id, std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) {
  if (id == 0) return 0;
  auto& receivers = table().receivers;
  auto it = receivers.find(id);
  // Calling an empty std::function would throw, so such a receiver counts as no window.
  if (it == receivers.end() || !*it->second) return 0;
  // Hold the receiver while it runs: it may unregister itself.
  std::shared_ptr<MessageReceiver> receiver = it->second;
  return (*receiver)(message, wparam, lparam);
}

void set_scroll_pos(WindowId id, int bar, int position) {
  send_message(id, kSetScrollPos, static_cast<std::uintptr_t>(position), bar);
}

}  // namespace drom::platform
