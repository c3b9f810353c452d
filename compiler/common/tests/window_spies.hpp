/*
 * Each spy registers a callback with the platform when constructed, keeps the id it gets back and
 * unregisters that id when destroyed. Tests hand the id to the code they exercise and afterwards
 * read the public fields, in which the callback stored the messages. The list box also returns
 * values the sender can act on, such as its line count.
 */
#pragma once
// Stand-ins for the caller's windows: a list box that keeps its lines and answers the
// count like a real one, and a notify window that records what it is sent.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/window_messages.hpp"

namespace drom::common::testing {

struct ListBoxSpy {
  std::vector<std::string> lines;
  std::vector<std::pair<int, int>> scrolls;  // (bar, position)
  std::vector<int> selections;
  int resets = 0;
  std::optional<std::intptr_t> count_answer;  // replaces the real line count when set
  platform::WindowId id = 0;

  ListBoxSpy() {
    id = platform::register_window([this](std::uint32_t message, std::uintptr_t wparam,
                                          std::intptr_t lparam) { return receive(message, wparam, lparam); });
  }
  ~ListBoxSpy() { platform::unregister_window(id); }
  // The callback captures this, and a copy would carry the same id, so destroying the copy would
  // unregister the original's window.
  ListBoxSpy(const ListBoxSpy&) = delete;
  ListBoxSpy& operator=(const ListBoxSpy&) = delete;

 private:
  std::intptr_t receive(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) {
    switch (message) {
      case platform::kListAddString:
        // lparam carries the address of a null-terminated text, which is copied, so the sender may
        // reuse its buffer.
        lines.emplace_back(reinterpret_cast<const char*>(lparam));
        return static_cast<std::intptr_t>(lines.size() - 1);
      case platform::kListResetContent:
        ++resets;
        lines.clear();
        return 0;
      case platform::kListGetCount:
        return count_answer ? *count_answer : static_cast<std::intptr_t>(lines.size());
      case platform::kListSetCurSel:
        selections.push_back(static_cast<int>(wparam));
        return 0;
      case platform::kSetScrollPos:
        // The message has the position in wparam and the bar in lparam, so the two are swapped to
        // store (bar, position).
        scrolls.emplace_back(static_cast<int>(lparam), static_cast<int>(wparam));
        return 0;
      default:
        return 0;
    }
  }
};

struct NotifySpy {
  struct Sent {
    std::uint32_t message;
    std::uintptr_t wparam;
    std::intptr_t lparam;
  };
  std::vector<Sent> sent;
  platform::WindowId id = 0;

  NotifySpy() {
    id =
        platform::register_window([this](std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) {
          sent.push_back({message, wparam, lparam});
          return std::intptr_t{0};
        });
  }
  ~NotifySpy() { platform::unregister_window(id); }
  NotifySpy(const NotifySpy&) = delete;
  NotifySpy& operator=(const NotifySpy&) = delete;

  int count(std::uint32_t message) const {
    int n = 0;
    for (const Sent& s : sent) n += s.message == message ? 1 : 0;
    return n;
  }
};

// Everything written to a stream so far.
inline std::string contents_of(std::FILE* file) {
  // Pending output is flushed before going back to the start; reading to the end leaves the
  // position there.
  std::fflush(file);
  std::rewind(file);
  std::string text;
  // c is an int so that EOF stays distinct from a byte 0xFF.
  for (int c = std::getc(file); c != EOF; c = std::getc(file)) text += static_cast<char>(c);
  return text;
}

}  // namespace drom::common::testing
