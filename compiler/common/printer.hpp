#pragma once
// The list-box printer of one library: in console mode text goes to the standard
// streams; in list-box mode it is split into lines that are added to the caller's list
// box, an unfinished line waiting for the rest. One printer per library (each library
// links its own copy of this module), as the caller expects of a library that stays
// loaded between runs.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/window_messages.hpp"

namespace drom::common {

using platform::WindowId;

// Mode: 1 console, 0 list box (the mode of a freshly loaded library).
void wp_set_console(int mode);
int wp_console();
// Stores the list box and empties the pending line.
void wp_set_listbox(WindowId listbox);
WindowId wp_get_listbox();
void wp_clear_line();
// Removes every line from the list box.
void wp_reset_listbox();
// The library's pending line.
std::string& wp_pending_line();

// Writes `text` to `stream` unchanged unless it is the standard output stream; for the
// standard output stream, adds each complete line to the list box and keeps the rest
// in `pending`, then scrolls to and selects the last line.
int wp_fprintf(WindowId listbox, std::string& pending, std::FILE* stream, std::string_view text);
// The list-box part of wp_fprintf, without the stream test.
int wp_printf(WindowId listbox, std::string& pending, std::string_view text);

// Formatted output of the library. Console mode: the text unchanged to the stream;
// list-box mode: through wp_fprintf.
int out_fprintf(std::FILE* stream, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Console mode: a one-character text as that character, any longer text followed by a
// line end; list-box mode: through wp_printf.
int out_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
int out_write(std::FILE* stream, std::string_view text);  // out_fprintf of a ready text

// Notify window of the library and the one-word messages 104 to 106.
void set_notify_window(WindowId notify);
WindowId get_notify_window();
void notify_caller(std::uint32_t code);

}  // namespace drom::common
