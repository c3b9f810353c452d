/*
 * Registers small receivers and sends them messages, checking the returned result and how often
 * each receiver ran. Ids that are zero, unknown or already unregistered must give 0 without
 * reaching a receiver.
 */
#include "platform/window_messages.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace drom::platform {
namespace window_messages_test {

TEST(WindowMessages, DeliversToRegisteredReceiverAndNowhereElse) {
  std::vector<std::string> seen;
  WindowId id = register_window([&](std::uint32_t msg, std::uintptr_t w, std::intptr_t l) -> std::intptr_t {
    // The receiver reads lparam as text, so the senders below must pass a pointer to a string that
    // lives through the call.
    seen.push_back(std::to_string(msg) + ":" + std::to_string(w) + ":" + reinterpret_cast<const char*>(l));
    return 42;
  });
  ASSERT_NE(id, 0u);
  const char* text = "line";
  EXPECT_EQ(send_message(id, kListAddString, 0, reinterpret_cast<std::intptr_t>(text)), 42);
  EXPECT_EQ(send_message(0, kListAddString, 0, reinterpret_cast<std::intptr_t>(text)), 0);
  EXPECT_EQ(send_message(id + 1000, kListAddString, 0, reinterpret_cast<std::intptr_t>(text)), 0);
  unregister_window(id);
  EXPECT_EQ(send_message(id, kListAddString, 0, reinterpret_cast<std::intptr_t>(text)), 0);
  // Four sends but one entry: only the first reached the receiver, with message 384, wparam 0 and
  // the text.
  EXPECT_EQ(seen, std::vector<std::string>{"384:0:line"});
}

TEST(WindowMessages, ReceiverMayUnregisterItselfWhileHandling) {
  WindowId id = 0;
  int calls = 0;
  // The lambda captures id by reference, because the number is known only after register_window
  // returns.
  id = register_window([&](std::uint32_t, std::uintptr_t, std::intptr_t) -> std::intptr_t {
    ++calls;
    unregister_window(id);
    return 1;
  });
  EXPECT_EQ(send_message(id, kNotifyError, 1, 0), 1);
  EXPECT_EQ(send_message(id, kNotifyError, 1, 0), 0);
  EXPECT_EQ(calls, 1);
}

TEST(WindowMessages, IdsAreDistinct) {
  WindowId a =
      register_window([](std::uint32_t, std::uintptr_t, std::intptr_t) -> std::intptr_t { return 1; });
  WindowId b =
      register_window([](std::uint32_t, std::uintptr_t, std::intptr_t) -> std::intptr_t { return 2; });
  EXPECT_NE(a, b);
  EXPECT_EQ(send_message(a, 1, 0, 0), 1);
  EXPECT_EQ(send_message(b, 1, 0, 0), 2);
  unregister_window(a);
  unregister_window(b);
}

}  // namespace window_messages_test
}  // namespace drom::platform
