#pragma once
// Hooks through which a graphical host keeps its windows alive during a run: the
// message pump between phases and the wait cursor. On the console they do nothing.
#include <functional>

#include "platform/export.hpp"

namespace drom::platform {

struct HostHooks {
  std::function<void()> pump;             // handle the host's pending window events
  std::function<void()> wait_cursor_on;   // show the wait cursor, remembering the old one
  std::function<void()> wait_cursor_off;  // restore the remembered cursor
};

// Installs new hooks and returns the ones they replace, so that a caller can put them back.
DROM_PLATFORM_API HostHooks set_host_hooks(HostHooks hooks);
DROM_PLATFORM_API void pump_messages();

// Shows the wait cursor for its lifetime.
class DROM_PLATFORM_API WaitCursor {
 public:
  WaitCursor();
  ~WaitCursor();
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace drom::platform
