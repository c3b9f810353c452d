/*
 * Keeps one set of hooks for its callers; a hook left empty is skipped, so the call then does
 * nothing.
 */
#include "platform/host_hooks.hpp"

#include <utility>

namespace drom::platform {
namespace {

HostHooks& hooks() {
  static HostHooks instance;
  return instance;
}

}  // namespace

HostHooks set_host_hooks(HostHooks h) { return std::exchange(hooks(), std::move(h)); }

void pump_messages() {
  if (hooks().pump) hooks().pump();
}

WaitCursor::WaitCursor() {
  if (hooks().wait_cursor_on) hooks().wait_cursor_on();
}

WaitCursor::~WaitCursor() {
  if (hooks().wait_cursor_off) hooks().wait_cursor_off();
}

}  // namespace drom::platform
