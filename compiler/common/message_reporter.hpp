#pragma once
// Numbered messages of one library: "[%04d%c%c] " + location + table text + item.
// Each library describes its own wording in a MessageDialect; one MessageReporter lives
// in the context of each call. error() counts and goes on; fatal() reports and throws
// FatalError, which the library's entry catches to return 1.
//
// Everything is printed through the library's printer (out_write to the standard output
// stream), so in list-box mode each message line reaches the caller's list box.
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <exception>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace drom::common {

// Where a message says where it is.
enum class LocationStyle {
  None,       // no location part
  LineParen,  // "line(%d) " when the line is above 0 (preprocessor)
  LineComma,  // "line(%d), " when a line is known, i.e. above 0 (output generator)
  PinNode,    // "pin/node %d " when a pin is set; errors only (mapping phase)
};

struct MessageDialect {
  char letters[2];                     // e.g. {'d', 'k'}
  std::span<const char* const> texts;  // indexed by code; text 0 is the internal-error text
  LocationStyle location = LocationStyle::None;
  // Head of an error in the q form, a printf format taking the source name (%s), the
  // line (%d), the code (%04d) and the two letters (%c%c), e.g.
  // "%s(%d) : Error [%04d%c%c] :". Null: the library has no q form.
  const char* q_error_head = nullptr;
  // Head of a warning in the q form, taking the same values and optionally, as a last
  // %s, the table text: "%s(%d) : Warning [%04d%c%c] : %s ". When it takes the text,
  // "Please note: " and the text are not printed after it. Null: warnings keep the plain
  // head even in the q form.
  const char* q_warning_head = nullptr;
  bool listing_copy = false;  // messages are copied to the listing stream when one is set
  bool keep_alive = false;    // the library prints keep-alive marks in long loops
  // One blank between the table text and the item: "%s " with the text, then the item
  // (the device library manager's form).
  bool blank_after_text = false;
  // What a warning puts before the table text; null: "Please note: ".
  const char* warning_note = nullptr;
};

// Thrown by MessageReporter::fatal; carries the code (negative: no numbered report).
class FatalError : public std::exception {
 public:
  explicit FatalError(int code) : code_(code) {}
  int code() const { return code_; }
  const char* what() const noexcept override { return "fatal error"; }

 private:
  int code_;
};

class MessageReporter {
 public:
  using Clock = std::function<std::time_t()>;

  // Copies the dialect. Throws std::invalid_argument when a q head does not take the
  // values listed above in that order.
  explicit MessageReporter(const MessageDialect& dialect);

  // Numbered error: counts it, sends 104, ends an open line of keep-alive marks, prints
  // to the standard output stream through the printer and copies to the listing. Codes
  // of 1000 and above (and codes the table has no text for) print their own number with
  // text 0.
  void error(int code, std::string_view item);
  // Error about a symbol: item "name.ext" when ext is neither empty nor starts with a blank.
  void error_symbol(int code, std::string_view name, std::string_view ext);
  // error_symbol with "pin/node %d " for this message only (LocationStyle::PinNode).
  void error_symbol_pin(int code, std::string_view name, std::string_view ext, int pin);
  // Warning: sends 105, counts a warning; "Please note: " before the table text; never
  // carries a pin.
  void warning(int code, std::string_view item);
  void warning_symbol(int code, std::string_view name, std::string_view ext);
  // Reports code >= 0 as an error (negative: nothing printed) and throws FatalError; the
  // call context's RAII members close and delete its temporary files on the way out.
  [[noreturn]] void fatal(int code, std::string_view item = {});
  // Internal invariant check: fatal(code) when the condition fails.
  void check(bool condition, int code) {
    if (!condition) fatal(code);
  }

  // The q form (option letter q): heads on the standard output copy only; the listing
  // copy keeps the plain form. A line location is dropped (the head carries the line);
  // a pin location stays after the head.
  void set_q_form(bool on, std::string source_name);
  void set_line(int line);               // current line, 0: none known
  void set_pin(std::optional<int> pin);  // pin of the following errors (PinNode), none: no pin
  void set_listing(std::FILE* listing);  // null: no listing copy
  // The stream that messages and keep-alive marks go to: the standard output stream by
  // default; a program that prints everything to one stream of its own passes it here.
  void set_output(std::FILE* output);
  // Silent: messages are counted but neither printed, copied to the listing nor sent to
  // the caller's windows, and no keep-alive marks appear. A phase uses a silent reporter
  // to try a way of doing its job before it does it for real.
  void set_silent(bool on) { silent_ = on; }
  // A text appended to the item of every following error (empty: none), e.g. to say
  // which device record an error was found on.
  void set_error_note(std::string note) { error_note_ = std::move(note); }

  // Keep-alive: at most every 6 seconds sends 106 twice and prints one mark, "." and "_"
  // in turn; after the 71st mark of a line a line end. start_keep_alive() notes the
  // time (the first marks come 6 seconds later); finish_keep_alive() ends an open line
  // of marks. Nothing happens for a dialect without keep-alive.
  void start_keep_alive();
  void keep_alive();
  void finish_keep_alive();
  // The time source of keep_alive(); std::time by default.
  void set_clock(Clock clock);

  int error_count() const { return errors_; }
  int warning_count() const { return warnings_; }

  // The two halves of error() and warning(), for a library that counts a message when
  // it is raised and prints it later (the parser queues the messages of a source line):
  // count_message() counts and notifies; print_message() prints to the output stream
  // (q form when set) and the listing copy without counting. plain_message() is the
  // plain form of a message with its line end, as the listing copy holds it.
  enum class MessageKind { Error, Warning };
  void count_message(MessageKind kind);
  void print_message(MessageKind kind, int code, std::string_view item);
  std::string plain_message(MessageKind kind, int code, std::string_view item) const;
  // The item of a message about a symbol: "name.ext" when ext is neither empty nor
  // starts with a blank, else the name.
  static std::string symbol_item(std::string_view name, std::string_view ext);

 private:
  using Kind = MessageKind;
  void report(Kind kind, int code, const std::string& item_line);
  void print(Kind kind, int code, const std::string& item_line);
  std::string plain(Kind kind, int code, const std::string& item_line) const;
  std::string location(Kind kind, bool q_form) const;
  const char* warning_note() const;
  std::string text_of(int code) const;
  void end_marks_line();

  MessageDialect dialect_;
  bool warning_head_takes_text_ = false;
  int errors_ = 0;
  int warnings_ = 0;
  bool q_form_ = false;
  std::string source_name_;
  int line_ = 0;
  std::optional<int> pin_;
  std::FILE* listing_ = nullptr;
  std::FILE* output_ = stdout;
  bool silent_ = false;
  std::string error_note_;
  Clock clock_;
  int marks_ = 0;
  std::time_t last_alive_ = 0;
};

}  // namespace drom::common
