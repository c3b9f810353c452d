#pragma once
// Test support of the GUI tests: the application's event loop run as a program's main runs
// it, to see whether the program would end.
#include <functional>

namespace drom::platform::qt::testing {

// Runs the application's event loop, ending when the last window closes as a program's
// main does, with `action` called from inside it. True when the loop ended by itself
// within `timeout_ms`; false when it was still running then (a window that nobody sees
// would keep the program alive).
bool event_loop_ends_after(const std::function<void()>& action, int timeout_ms = 5000);

}  // namespace drom::platform::qt::testing
