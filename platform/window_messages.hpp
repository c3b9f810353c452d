#pragma once
// Windows as 32-bit ids: the host registers a receiver for each window it lends to a
// library (a list box, a notify window), and libraries send it numbered messages.
// Id 0 and ids that are not registered stand for "no window": sends to them do nothing.
#include <cstdint>
#include <functional>

#include "platform/export.hpp"

namespace drom::platform {

using WindowId = std::uint32_t;

// List-box messages.
inline constexpr std::uint32_t kListAddString = 384;  // lParam: the line (const char*)
inline constexpr std::uint32_t kListResetContent = 388;
inline constexpr std::uint32_t kListSetCurSel = 390;  // wParam: the line to select
inline constexpr std::uint32_t kListGetCount = 395;   // result: number of lines
inline constexpr std::uint32_t kSetScrollPos = 224;   // wParam: position, lParam: bar code

// Messages to the notify window.
inline constexpr std::uint32_t kNotifyStatus = 101;     // wParam: status text (const char*)
inline constexpr std::uint32_t kNotifyMemory = 102;     // wParam: memory text
inline constexpr std::uint32_t kNotifyTime = 103;       // wParam: total-time text
inline constexpr std::uint32_t kNotifyError = 104;      // wParam: 1
inline constexpr std::uint32_t kNotifyWarning = 105;    // wParam: 1
inline constexpr std::uint32_t kNotifyKeepAlive = 106;  // wParam: 1

// A receiver handles one message and returns its result. Texts passed by pointer are
// valid only during the call.
using MessageReceiver =
    std::function<std::intptr_t(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam)>;

// Registers a receiver and returns its new id (never 0).
DROM_PLATFORM_API WindowId register_window(MessageReceiver receiver);
// Forgets a window; later sends to its id do nothing.
DROM_PLATFORM_API void unregister_window(WindowId id);
// Delivers a message synchronously; 0 when the window does not exist.
DROM_PLATFORM_API std::intptr_t send_message(WindowId id, std::uint32_t message, std::uintptr_t wparam,
                                             std::intptr_t lparam);
// Sets the scroll position of a window's bar (sent as kSetScrollPos).
DROM_PLATFORM_API void set_scroll_pos(WindowId id, int bar, int position);

}  // namespace drom::platform
