/*
 * Gathers messages against the columns of one source line and prints them below the echo of that
 * line, or prints a message at once. Queued messages pass through msg_queue_add, which marks the
 * column and stores an entry; echo_source_line or flush_to_outputs later prints the entries and
 * empties the queue and the marker line. Text goes out through write, which also decides when the
 * listing and waveform streams are drained. A failed write or drain leads to msg_fatal, whose
 * in_fatal_ flag stops a second failure from starting the fatal path again.
 */
#include "simulator/core/message_queue.hpp"

#include <algorithm>

#include "compiler/common/text_format.hpp"

namespace drom::sim {
namespace {

using common::format;
using Kind = common::MessageReporter::MessageKind;

constexpr char kLetter0 = 's';
constexpr char kLetter1 = 'a';
constexpr const char* kNote = "Please note: ";
// Six blanks match the width of "%4d: " before an echoed line, so the '^' of column 0 stands under
// the first character for line numbers up to 9999.
constexpr const char* kMarkerIndent = "      ";

char lower_ascii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// True when the text, in lower case, holds "order" followed by optional blanks and ':'.
bool names_order_statement(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), lower_ascii);
  // A hit without a ':' after it is passed over and the search goes on one character later, so a
  // later "ORDER :" on the same line is still found.
  for (std::size_t at = lower.find("order"); at != std::string::npos; at = lower.find("order", at + 1)) {
    std::size_t p = at + 5;
    while (p < lower.size() && (lower[p] == ' ' || lower[p] == '\t')) ++p;
    if (p < lower.size() && lower[p] == ':') return true;
  }
  return false;
}

}  // namespace

MessageQueue::MessageQueue(common::MessageReporter& reporter, TextStream& console, SourcePosition& position)
    : reporter_(reporter), console_(console), position_(position), marker_(kMarkerColumns, ' ') {
  entries_.reserve(kMaxQueuedMessages);
}

void MessageQueue::set_hooks(MessageHooks* hooks) { hooks_ = hooks != nullptr ? hooks : &default_hooks_; }

void MessageQueue::set_listing(TextStream* listing, TextStream* waveform) {
  listing_ = listing;
  waveform_ = waveform;
}

void MessageQueue::write(TextStream& file, std::string_view text) {
  // The files are drained before console text, so an earlier file failure ends the run before that
  // text appears.
  if (&file == &console_) drain_outputs();
  if (!file.write(text)) {
    // On the fatal path a failed write is dropped: another msg_fatal would throw at once, before
    // close_files had run.
    if (!in_fatal_) msg_fatal(kCouldNotWriteFile, file.name());
    return;
  }
  if (file.pending() >= kOutputChunk) drain_outputs();
}

TextStream* MessageQueue::drain_files() {
  TextStream* first = nullptr;
  std::uint64_t first_order = 0;
  // Both files are drained even when the first one fails, and the failure with the lower order is
  // kept: orders 7 for the listing and 4 for the waveform return the waveform.
  for (TextStream* file : {listing_, waveform_}) {
    std::uint64_t order = 0;
    if (file != nullptr && !file->drain(order) && (first == nullptr || order < first_order)) {
      first = file;
      first_order = order;
    }
  }
  return first;
}

void MessageQueue::drain_outputs() {
  if (in_fatal_) return;
  if (TextStream* failed = drain_files()) msg_fatal(kCouldNotWriteFile, failed->name());
}

// ---- queued messages -------------------------------------------------------------

void MessageQueue::msg_error(int code, std::string_view text) {
  // The column counts characters already read, so after 5 characters the last one has index 4. At
  // column 0 the result is -1, which msg_queue_add raises to 0.
  msg_queue_add(code, position_.column - 1, QueuedKind::Error, text);
}

void MessageQueue::msg_error_at(int code, int column, std::string_view text) {
  msg_queue_add(code, column, QueuedKind::Error, text);
}

void MessageQueue::msg_warning(int code, std::string_view text) {
  // Counted here because msg_queue_add counts the other kinds as errors and leaves notes out.
  reporter_.count_message(Kind::Warning);
  msg_queue_add(code, position_.column - 1, QueuedKind::Note, text);
}

void MessageQueue::msg_expected_mismatch(int column, std::string_view letter, std::string_view name) {
  msg_queue_add(kVectorFailure, column, QueuedKind::Expected, letter, name);
}

void MessageQueue::msg_queue_add(int code, int column, QueuedKind kind, std::string_view text,
                                 std::string_view second) {
  // A pending file failure ends the run here, before this message is counted or queued.
  drain_outputs();
  if (kind != QueuedKind::Note) reporter_.count_message(Kind::Error);
  // A column past the marker line gets no marker; one before it marks column 0.
  const int at = std::max(column, 0);
  if (at < kMarkerColumns) {
    marker_[static_cast<std::size_t>(at)] = '^';
    // Stays false when the column is past the marker line, which lets marker_line_clear skip
    // refilling a blank line.
    marker_marked_ = true;
  }
  entries_.push_back(MsgQueueEntry{kind, code, std::string(text), std::string(second)});
  msg_queue_next();
}

void MessageQueue::msg_queue_next() {
  // With 29 entries the run goes on; the 30th falls through and ends it.
  if (queued_count() < kMaxQueuedMessages) return;
  // The last message a line may carry: print what is queued, then end the run. The
  // queue is emptied first so that the fatal path's echo does not print it again.
  print_queue_everywhere();
  msg_queue_reset();
  marker_line_clear();
  msg_fatal(kTooManyErrors, "");
}

void MessageQueue::msg_queue_reset() { entries_.clear(); }

// ---- printing ----------------------------------------------------------------------

std::string MessageQueue::format_entry(bool waveform_form, int code, QueuedKind kind, std::string_view text,
                                       std::string_view second, SimTextSet set) {
  // The "%s" conversions need terminated strings, which a string_view does not promise.
  const std::string first_text(text);
  const std::string second_text(second);
  if (waveform_form) {
    std::string line = format("#E %04d ", code);
    if (kind == QueuedKind::Expected)
      return line + format("%s %s\n", first_text.c_str(), second_text.c_str());
    return line + first_text + second_text + "\n";
  }
  std::string line = format("[%04d%c%c] ", code, kLetter0, kLetter1);
  if (kind == QueuedKind::Expected) {
    // The symbol-driven engine names a refused test value with the message's own text.
    if (set == SimTextSet::DesignSymbols && code == kInvalidTestValue)
      return line +
             format("%s%s for %s\n", sim_message_text(code, set), first_text.c_str(), second_text.c_str());
    return line + format("user expected (%s) for %s\n", first_text.c_str(), second_text.c_str());
  }
  if (kind == QueuedKind::Note) line += kNote;
  line += sim_message_text(code, set);
  return line + first_text + second_text + "\n";
}

void MessageQueue::msg_print_entry(bool waveform_form, TextStream& file, int code, QueuedKind kind,
                                   std::string_view text, std::string_view second) {
  write(file, format_entry(waveform_form, code, kind, text, second, texts_));
}

void MessageQueue::msg_queue_flush(TextStream& file, bool waveform_form) {
  if (entries_.empty()) return;
  // When every reported column was past the marker line, the trimmed marker is empty and only the
  // indent is printed.
  if (!waveform_form) write(file, kMarkerIndent + marker_line_trim() + "\n");
  for (const MsgQueueEntry& entry : entries_) {
    msg_print_entry(waveform_form, file, entry.code, entry.kind, entry.text, entry.second);
  }
  write(file, "\n");
}

// Leaves the queue and the marker line as they are; each caller empties them afterwards.
void MessageQueue::print_queue_everywhere() {
  msg_queue_flush_listing(console_);
  if (listing_on()) {
    msg_queue_flush_listing(*listing_);
    msg_queue_flush_wo(*waveform_);
  }
}

void MessageQueue::flush_to_outputs() {
  // the common case, a vector without messages: nothing to print, nothing to empty
  if (entries_.empty() && !marker_marked_) return;
  print_queue_everywhere();
  marker_line_clear();
  msg_queue_reset();
}

void MessageQueue::marker_line_clear() {
  if (!marker_marked_) return;  // still blank
  marker_.assign(kMarkerColumns, ' ');
  marker_marked_ = false;
}

std::string MessageQueue::marker_line_trim() const {
  const std::size_t last = marker_.find_last_of('^');
  return last == std::string::npos ? std::string() : marker_.substr(0, last + 1);
}

// ---- immediate messages ------------------------------------------------------------

void MessageQueue::msg_warning_now(int code, std::string_view text) {
  reporter_.count_message(Kind::Warning);
  const std::string line = format_entry(false, code, QueuedKind::Note, text, {}, texts_);
  write(console_, line);
  if (listing_on()) write(*listing_, line);
}

void MessageQueue::msg_error_now(int code, std::string_view text) {
  reporter_.count_message(Kind::Error);
  write(console_, format_entry(false, code, QueuedKind::Error, text, {}, texts_));
  if (listing_on()) {
    write(*listing_, format_entry(false, code, QueuedKind::Error, text, {}, texts_));
    write(*waveform_, format_entry(true, code, QueuedKind::Error, text, {}, texts_));
  }
}

void MessageQueue::msg_fatal(int code, std::string_view item) {
  if (!in_fatal_) {
    // A write that failed before this point ends the run in its place.
    if (TextStream* failed = drain_files()) {
      // The thrown FatalError carries this code too, not the one the caller passed.
      code = kCouldNotWriteFile;
      item = failed->name();
    }
    // Set before the echo, whose own writes may fail and must not restart this path.
    in_fatal_ = true;
    // The current line first, so that its queued messages print before this one.
    if (hooks_->reader_active()) echo_source_line(hooks_->current_line());
    // A negative code prints no message, but the files are still closed and the error is still
    // thrown.
    if (code >= 0) {
      const std::string line = format_entry(false, code, QueuedKind::Error, item, {}, texts_);
      write(console_, line);
      if (listing_on()) write(*listing_, line);
    }
    hooks_->close_files();
  }
  throw common::FatalError(code);
}

// ---- end of a source line ----------------------------------------------------------

void MessageQueue::echo_source_line(std::string_view line) {
  // A line inside the vectors with nothing queued (or whose messages the vector's result
  // gives) is not echoed: nothing to cut or write.
  if (!(listing_on() && !field_lines_written_) && hooks_->in_vector_section() &&
      (entries_.empty() || hooks_->simulating_vector())) {
    // The position moves on for a skipped line as well, so later line numbers stay right.
    position_.column = 0;
    ++position_.line;
    return;
  }
  // Only the characters read so far are echoed: at column 12 a line of 40 gives its first 12.
  const std::size_t cut = static_cast<std::size_t>(std::max(position_.column, 0));
  echo_text_.assign(line.substr(0, std::min(cut, line.size())));  // kept from line to line
  const std::string& text = echo_text_;

  if (listing_on() && !field_lines_written_ && names_order_statement(text)) {
    // Set before the hook runs, so that an echo from a fatal message inside it does not call it
    // again.
    field_lines_written_ = true;
    hooks_->write_field_lines();
  }

  const bool queued = !entries_.empty();
  // While a vector is being simulated the queue is kept for flush_to_outputs, so neither it nor
  // the marker line is cleared here.
  if (!hooks_->in_vector_section() || (queued && !hooks_->simulating_vector())) {
    const std::string numbered = format("%4d: %s\n", position_.line, text.c_str());
    if (listing_on()) {
      write(*listing_, numbered);
      write(*waveform_, format("#H %s\n", text.c_str()));
    }
    // The console shows a source line only when it has messages; the listing gets each line that
    // reaches this block.
    if (queued) {
      write(console_, numbered);
      print_queue_everywhere();
    }
    marker_line_clear();
    msg_queue_reset();
  }
  position_.column = 0;
  ++position_.line;
}

}  // namespace drom::sim
