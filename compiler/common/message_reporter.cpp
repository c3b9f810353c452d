/*
 * Builds numbered messages from a table text, an item and the current line or pin, counts them,
 * notifies the caller's window and prints them. error() and warning() finish the item with a line
 * end and go through report(), which counts first and prints second; fatal() takes the error path
 * and then throws. print() composes the plain form for the listing and, with the q form on, a
 * second one for the output stream. Keep-alive marks share that stream, so marks_ records whether
 * a line of marks is open and must be ended before a message.
 */
#include "compiler/common/message_reporter.hpp"

#include <stdexcept>

#include "compiler/common/printer.hpp"
#include "compiler/common/run_stop.hpp"
#include "compiler/common/text_format.hpp"
#include "platform/window_messages.hpp"

namespace drom::common {
namespace {

constexpr int kFirstInternalCode = 1000;
constexpr std::time_t kKeepAliveSeconds = 6;
constexpr int kMarksPerLine = 70;  // marks counted before the line end (71 printed)
constexpr const char* kNote = "Please note: ";

// The conversion letters of a printf format in order ("%%" skipped), e.g. "sddcc".
std::string conversions(const char* format) {
  std::string letters;
  for (const char* p = format; *p != '\0'; ++p) {
    if (*p != '%') continue;
    ++p;
    if (*p == '%') continue;
    while (*p != '\0' && std::string_view("-+ #0123456789.").find(*p) != std::string_view::npos) ++p;
    // A format that ends inside a conversion stops here; going on would let the loop's ++p step
    // past the terminating zero.
    if (*p == '\0') break;
    // Flags, width and precision are skipped by now, so "%04d" gives d. A length modifier or '*'
    // is kept as if it were the letter: "%ld" gives l, which check_head() refuses.
    letters += *p;
  }
  return letters;
}

// The heads reach format() as run-time strings with a fixed list of arguments, so a mismatch has
// to be stopped here, before the first message. Null passes, since it means that the dialect has
// no such head.
void check_head(const char* head, bool may_take_text, const char* what) {
  if (head == nullptr) return;
  std::string letters = conversions(head);
  if (letters == "sddcc" || (may_take_text && letters == "sddccs")) return;
  throw std::invalid_argument(std::string(what) + " \"" + head +
                              "\" must take source name, line, code and two letters (%s %d %d %c %c)");
}

}  // namespace

std::string MessageReporter::symbol_item(std::string_view name, std::string_view ext) {
  std::string item(name);
  // A zero character at the front also counts as no extension: "Q1" with "oe" gives "Q1.oe", with
  // " " or a leading zero just "Q1".
  if (!ext.empty() && ext.front() != ' ' && ext.front() != '\0') {
    item += '.';
    item += ext;
  }
  return item;
}

// The copy of the dialect is shallow: the text table and the head strings are only pointed to, so
// they must outlive the reporter.
MessageReporter::MessageReporter(const MessageDialect& dialect)
    : dialect_(dialect), clock_([] { return std::time(nullptr); }) {
  check_head(dialect_.q_error_head, false, "q error head");
  check_head(dialect_.q_warning_head, true, "q warning head");
  // check_head() has let through only "sddcc" and "sddccs", so six letters can only mean the
  // trailing %s for the table text.
  warning_head_takes_text_ =
      dialect_.q_warning_head != nullptr && conversions(dialect_.q_warning_head).size() == 6;
  last_alive_ = clock_();
}

// The note is added here, so it also reaches fatal() and the symbol errors, but not warnings or
// messages printed through print_message().
void MessageReporter::error(int code, std::string_view item) {
  report(Kind::Error, code, std::string(item) + error_note_ + '\n');
}

void MessageReporter::error_symbol(int code, std::string_view name, std::string_view ext) {
  error(code, symbol_item(name, ext));
}

void MessageReporter::error_symbol_pin(int code, std::string_view name, std::string_view ext, int pin) {
  std::optional<int> saved = pin_;
  pin_ = pin;
  error(code, symbol_item(name, ext));
  pin_ = saved;
}

void MessageReporter::warning(int code, std::string_view item) {
  report(Kind::Warning, code, std::string(item) + '\n');
}

void MessageReporter::warning_symbol(int code, std::string_view name, std::string_view ext) {
  warning(code, symbol_item(name, ext));
}

void MessageReporter::fatal(int code, std::string_view item) {
  if (code >= 0) error(code, item);
  throw FatalError(code);
}

void MessageReporter::set_q_form(bool on, std::string source_name) {
  q_form_ = on;
  source_name_ = std::move(source_name);
}

void MessageReporter::set_line(int line) { line_ = line; }
void MessageReporter::set_pin(std::optional<int> pin) { pin_ = pin; }
// The stream is borrowed and not closed here. Its owner must set null before closing it, as
// ListingAppend::close() does, or the next message would go to a closed file.
void MessageReporter::set_listing(std::FILE* listing) { listing_ = listing; }
void MessageReporter::set_output(std::FILE* output) { output_ = output != nullptr ? output : stdout; }

std::string MessageReporter::text_of(int code) const {
  // Index 0 stays for a negative code, for 1000 and above even if the table is longer, for a code
  // past the end and for a null entry. An empty table or a null text 0 gives an empty string.
  std::size_t index = 0;
  if (code >= 0 && code < kFirstInternalCode && static_cast<std::size_t>(code) < dialect_.texts.size() &&
      dialect_.texts[static_cast<std::size_t>(code)] != nullptr) {
    index = static_cast<std::size_t>(code);
  }
  if (dialect_.texts.empty() || dialect_.texts[index] == nullptr) return {};
  return dialect_.texts[index];
}

const char* MessageReporter::warning_note() const {
  return dialect_.warning_note != nullptr ? dialect_.warning_note : kNote;
}

std::string MessageReporter::location(Kind kind, bool q_form) const {
  switch (dialect_.location) {
    case LocationStyle::None:
      return {};
    case LocationStyle::LineParen:
      return !q_form && line_ > 0 ? format("line(%d) ", line_) : std::string();
    case LocationStyle::LineComma:
      return !q_form && line_ > 0 ? format("line(%d), ", line_) : std::string();
    case LocationStyle::PinNode:
      // The q head has no place for a pin, so the pin stays after it.
      return kind == Kind::Error && pin_ ? format("pin/node %d ", *pin_) : std::string();
  }
  return {};
}

void MessageReporter::report(Kind kind, int code, const std::string& item_line) {
  count_message(kind);
  print(kind, code, item_line);
}

void MessageReporter::count_message(MessageKind kind) {
  if (kind == Kind::Error) {
    // Counted before the silent test, so error_count() still tells whether a silent trial run
    // failed.
    ++errors_;
    if (!silent_) notify_caller(platform::kNotifyError);
  } else {
    ++warnings_;
    if (!silent_) notify_caller(platform::kNotifyWarning);
  }
}

void MessageReporter::print_message(MessageKind kind, int code, std::string_view item) {
  print(kind, code, std::string(item) + '\n');
}

std::string MessageReporter::plain_message(MessageKind kind, int code, std::string_view item) const {
  return plain(kind, code, std::string(item) + '\n');
}

std::string MessageReporter::plain(Kind kind, int code, const std::string& item_line) const {
  const std::string text = text_of(code) + (dialect_.blank_after_text ? " " : "");
  const std::string note = kind == Kind::Warning ? warning_note() : "";
  return format("[%04d%c%c] ", code, dialect_.letters[0], dialect_.letters[1]) + location(kind, false) +
         note + text + item_line;
}

void MessageReporter::print(Kind kind, int code, const std::string& item_line) {
  if (silent_) return;
  end_marks_line();

  const char l0 = dialect_.letters[0];
  const char l1 = dialect_.letters[1];
  const std::string text = text_of(code) + (dialect_.blank_after_text ? " " : "");
  const std::string note = kind == Kind::Warning ? warning_note() : "";
  const std::string plain_text = plain(kind, code, item_line);

  const char* q_head = kind == Kind::Error ? dialect_.q_error_head : dialect_.q_warning_head;
  if (q_form_ && q_head != nullptr) {
    std::string shown;
    // Leaving out location() loses nothing here, as it is empty for a warning in the q form
    // whatever the style.
    if (kind == Kind::Warning && warning_head_takes_text_) {
      shown = format(q_head, source_name_.c_str(), line_, code, l0, l1, text.c_str()) + item_line;
    } else {
      shown = format(q_head, source_name_.c_str(), line_, code, l0, l1) + location(kind, true) + note + text +
              item_line;
    }
    out_write(output_, shown);
  } else {
    out_write(output_, plain_text);
  }
  if (dialect_.listing_copy && listing_ != nullptr) out_write(listing_, plain_text);
}

void MessageReporter::end_marks_line() {
  if (marks_ == 0) return;
  out_write(output_, "\n");
  marks_ = 0;
}

void MessageReporter::set_clock(Clock clock) {
  // An empty function falls back to std::time, because calling an empty std::function throws.
  // last_alive_ still holds the old clock's time until start_keep_alive() or the next mark.
  clock_ = clock ? std::move(clock) : Clock([] { return std::time(nullptr); });
}

void MessageReporter::start_keep_alive() {
  last_alive_ = clock_();
  // Forgets an open line of marks without ending it, so finish_keep_alive() belongs before another
  // start.
  marks_ = 0;
}

void MessageReporter::keep_alive() {
  stop_if_requested();  // the long loops that keep the caller informed are where a run stops
  // Tested after the stop request, so a run that is silent or prints no marks can still be
  // stopped.
  if (!dialect_.keep_alive || silent_) return;
  const std::time_t now = clock_();
  if (now - last_alive_ < kKeepAliveSeconds) return;
  notify_caller(platform::kNotifyKeepAlive);
  notify_caller(platform::kNotifyKeepAlive);
  out_write(output_, marks_ % 2 == 0 ? "." : "_");
  // Marks 1 to 70 raise marks_; the 71st finds it at 70 and ends the line. Back at 0, it tells
  // end_marks_line() that no line is open.
  if (marks_ < kMarksPerLine) {
    ++marks_;
  } else {
    out_write(output_, "\n");
    marks_ = 0;
  }
  if (wp_console() != 0) std::fflush(output_);  // show progress on a terminal at once
  // Set to the present time, not moved on by six seconds: a loop that comes back after 20 seconds
  // prints one mark, not three.
  last_alive_ = now;
}

void MessageReporter::finish_keep_alive() { end_marks_line(); }

}  // namespace drom::common
