#pragma once
// The engine's message path. Messages about the simulation input belong to a column of
// the source line being read: they are queued while the line is read, a marker line
// gets a '^' under each reported column, and at the end of the line the line is echoed
// with its messages to the console, the listing (.so) and the waveform file (.wo).
// Immediate messages print at once; a fatal message prints and throws
// common::FatalError, which the engine's entry catches to return 1.
//
// Errors are counted by the run's common::MessageReporter (it also notifies the caller
// with 104 for an error and 105 for a note); the reporter's count decides the result.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/common/message_reporter.hpp"
#include "simulator/core/sim_fatal.hpp"
#include "simulator/core/sim_messages.hpp"
#include "simulator/core/text_stream.hpp"

namespace drom::sim {

// Messages queued on one source line; the last of them ends the run.
inline constexpr int kMaxQueuedMessages = 30;
// Columns of the marker line (the reader's statement limit).
inline constexpr int kMarkerColumns = 1024;

// Position in the simulation input, owned by the input reader: the line number (from 1)
// and the number of characters of the line read so far.
struct SourcePosition {
  int line = 1;
  int column = 0;
};

enum class QueuedKind : std::int16_t {
  Error = 0,
  Note = 1,
  Expected = 2,  // a vector failure: the expected letter and the column's name
};

struct MsgQueueEntry {
  QueuedKind kind = QueuedKind::Error;
  int code = 0;
  std::string text;    // first item text
  std::string second;  // second item text
};

// What the message path asks of the rest of the engine. The defaults describe an engine
// that is not reading simulation input.
class MessageHooks {
 public:
  virtual ~MessageHooks() = default;
  // True while the simulation input is being read.
  virtual bool reader_active() const { return false; }
  // The characters of the current source line read so far (used by the fatal path).
  virtual std::string current_line() const { return {}; }
  // True inside a VECTORS section.
  virtual bool in_vector_section() const { return false; }
  // True while the line's vector is being simulated: its messages then wait for the
  // vector's result line.
  virtual bool simulating_vector() const { return false; }
  // Writes the FIELD lines; called once per run before the first echoed ORDER line.
  virtual void write_field_lines() {}
  // Fatal path, after the message has printed: close what the run has open.
  virtual void close_files() {}
};

class MessageQueue {
 public:
  MessageQueue(common::MessageReporter& reporter, TextStream& console, SourcePosition& position);
  MessageQueue(const MessageQueue&) = delete;
  MessageQueue& operator=(const MessageQueue&) = delete;

  void set_hooks(MessageHooks* hooks);  // null: the defaults
  // The listing (.so) and waveform (.wo) streams; listing output is on while both are
  // set. Null for both: off.
  void set_listing(TextStream* listing, TextStream* waveform);
  bool listing_on() const { return listing_ != nullptr && waveform_ != nullptr; }
  // Which engine's message texts the entries print with (the device-record engine's by
  // default).
  void set_text_set(SimTextSet set) { texts_ = set; }
  SimTextSet text_set() const { return texts_; }

  // Queued messages.
  void msg_error(int code, std::string_view text);  // at the current column - 1
  void msg_error_at(int code, int column, std::string_view text);
  void msg_warning(int code, std::string_view text);  // a note at the current column - 1
  void msg_expected_mismatch(int column, std::string_view letter, std::string_view name);
  void msg_queue_add(int code, int column, QueuedKind kind, std::string_view text,
                     std::string_view second = {});

  // Immediate messages: a note to the console and the listing; an error (counted) to the
  // console and the listing in listing form and to the waveform file in waveform form.
  void msg_warning_now(int code, std::string_view text);
  void msg_error_now(int code, std::string_view text);

  // Ends the run: echoes the current line when the reader is active, prints the message
  // (code >= 0; not counted) to the console and the listing, calls close_files() and
  // throws common::FatalError(code).
  [[noreturn]] void msg_fatal(int code, std::string_view item = {});

  // End of a source line (the reader's line buffer): echo, messages, next line.
  void echo_source_line(std::string_view line);

  // Prints the queue in listing form (marker line, entries, empty line) or waveform form
  // (entries, empty line); nothing when the queue is empty. The queue is kept.
  void msg_queue_flush(TextStream& file, bool waveform_form);
  void msg_queue_flush_listing(TextStream& file) { msg_queue_flush(file, false); }
  void msg_queue_flush_wo(TextStream& file) { msg_queue_flush(file, true); }
  // The queue to the console and, with listing output, to the listing and the waveform
  // file; then the queue and the marker line are emptied (the end of a vector's result).
  void flush_to_outputs();
  // Empties the queue (the marker line stays).
  void msg_queue_reset();

  // One entry in either form, with its line end: "[%04dsa] ..." or "#E %04d ...".
  static std::string format_entry(bool waveform_form, int code, QueuedKind kind, std::string_view text,
                                  std::string_view second, SimTextSet set = SimTextSet::DeviceRecords);
  void msg_print_entry(bool waveform_form, TextStream& file, int code, QueuedKind kind, std::string_view text,
                       std::string_view second);

  void marker_line_clear();
  // The marker line cut right after its last '^' (empty without one).
  std::string marker_line_trim() const;

  const std::vector<MsgQueueEntry>& entries() const { return entries_; }
  int queued_count() const { return static_cast<int>(entries_.size()); }
  int error_count() const { return reporter_.error_count(); }
  SourcePosition& position() { return position_; }
  TextStream& console() { return console_; }
  TextStream* listing() { return listing_; }
  TextStream* waveform() { return waveform_; }
  common::MessageReporter& reporter() { return reporter_; }

  // Writes to a stream; a write error is fatal 24 with the stream's name (ignored while
  // a fatal message is already on its way).
  void write(TextStream& file, std::string_view text);

 private:
  void msg_queue_next();
  void print_queue_everywhere();

  common::MessageReporter& reporter_;
  TextStream& console_;
  SourcePosition& position_;
  MessageHooks default_hooks_;
  MessageHooks* hooks_ = &default_hooks_;
  TextStream* listing_ = nullptr;
  TextStream* waveform_ = nullptr;
  std::vector<MsgQueueEntry> entries_;
  std::string marker_;
  std::string echo_text_;  // the source line echo_source_line cuts at the column
  bool marker_marked_ = false;  // some column of the marker line holds a '^'
  bool field_lines_written_ = false;
  bool in_fatal_ = false;
  SimTextSet texts_ = SimTextSet::DeviceRecords;
};

// The queue's fatal path for the stages that report through a FatalSink.
class QueueFatal final : public FatalSink {
 public:
  explicit QueueFatal(MessageQueue& messages) : messages_(messages) {}
  void fatal(int code, std::string_view item) override { messages_.msg_fatal(code, item); }

 private:
  MessageQueue& messages_;
};

}  // namespace drom::sim
