/*
 * Routes a library's text either to a stdio stream or, line by line, to a list box. The out_
 * functions read the mode from one shared PrinterState and pass its list box and pending line on
 * to the wp_ functions, which work on whatever box and pending string they are given. Mode and
 * list box therefore have to be set before the first output of a run.
 */
#include "compiler/common/printer.hpp"

#include <cstdarg>

#include "compiler/common/text_format.hpp"

namespace drom::common {
namespace {

struct PrinterState {
  int console = 0;  // list-box mode until a caller selects the console
  WindowId listbox = 0;
  std::string pending;
  WindowId notify = 0;
};

PrinterState& state() {
  static PrinterState instance;
  return instance;
}

}  // namespace

void wp_set_console(int mode) { state().console = mode; }
int wp_console() { return state().console; }

void wp_set_listbox(WindowId listbox) {
  state().listbox = listbox;
  // An unfinished line left by an earlier run would otherwise be put in front of the first line
  // for the new box.
  state().pending.clear();
}

WindowId wp_get_listbox() { return state().listbox; }
void wp_clear_line() { state().pending.clear(); }
void wp_reset_listbox() { platform::send_message(state().listbox, platform::kListResetContent, 0, 0); }
std::string& wp_pending_line() { return state().pending; }

int wp_printf(WindowId listbox, std::string& pending, std::string_view text) {
  std::string_view rest = text;
  // With "ab" pending, the text "c\nd\ne" adds the lines "abc" and "d" and leaves "e" pending,
  // unseen until a later line end.
  for (std::size_t lf = rest.find('\n'); lf != std::string_view::npos; lf = rest.find('\n')) {
    pending.append(rest.substr(0, lf));
    platform::send_message(listbox, platform::kListAddString, 0,
                           reinterpret_cast<std::intptr_t>(pending.c_str()));
    pending.clear();
    rest.remove_prefix(lf + 1);
  }
  pending.append(rest);
  auto count =
      static_cast<std::uint16_t>(platform::send_message(listbox, platform::kListGetCount, 0, 0) & 0xFFFF);
  // Lines are numbered from 0, so with 5 lines the last is 4; a count of 0 has no line to select.
  if (count != 0) {
    platform::set_scroll_pos(listbox, 7, count - 1);
    platform::send_message(listbox, platform::kListSetCurSel, count - 1, 0);
  }
  return static_cast<int>(text.size());
}

int wp_fprintf(WindowId listbox, std::string& pending, std::FILE* stream, std::string_view text) {
  // Descriptors are compared, not pointers, so another FILE on the same descriptor also counts as
  // standard output. With a null stream the text is dropped, yet its full length is returned.
  if (stream == nullptr || fileno(stream) != fileno(stdout)) {
    if (stream != nullptr) std::fwrite(text.data(), 1, text.size(), stream);
    return static_cast<int>(text.size());
  }
  return wp_printf(listbox, pending, text);
}

int out_write(std::FILE* stream, std::string_view text) {
  PrinterState& s = state();
  if (s.console) {
    std::fwrite(text.data(), 1, text.size(), stream);
    return static_cast<int>(text.size());
  }
  return wp_fprintf(s.listbox, s.pending, stream, text);
}

int out_fprintf(std::FILE* stream, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = vformat(format, args);
  va_end(args);
  // The text is already formatted and goes on as plain data, so a '%' in it is not read again.
  return out_write(stream, text);
}

int out_printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = vformat(format, args);
  va_end(args);
  PrinterState& s = state();
  if (s.console) {
    if (text.size() == 1) {
      std::fputc(text[0], stdout);
    } else {
      std::fwrite(text.data(), 1, text.size(), stdout);
      // An empty text also comes here and prints a bare line end. The added line end is not part
      // of the returned count.
      std::fputc('\n', stdout);
    }
    return static_cast<int>(text.size());
  }
  return wp_printf(s.listbox, s.pending, text);
}

void set_notify_window(WindowId notify) { state().notify = notify; }
WindowId get_notify_window() { return state().notify; }
void notify_caller(std::uint32_t code) { platform::send_message(state().notify, code, 1, 0); }

}  // namespace drom::common
