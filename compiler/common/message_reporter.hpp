#pragma once
// Numbered messages of one library: "[%04d%c%c] " + location + table text + item.
// Each library describes its own wording in a MessageDialect; one MessageReporter lives
// in the context of each call. error() counts and goes on; fatal() reports and throws
// FatalError, which the library's entry catches to return 1.
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <exception>
#include <span>
#include <string>
#include <string_view>

namespace drom::common {

// Where a message says where it is.
enum class LocationStyle {
  None,       // no location part
  LineParen,  // "line(%d) " when the line is above 0 (preprocessor)
  LineComma,  // "line(%d), " when a line is known, i.e. above 0 (output generator)
  PinNode,    // "pin/node %d " when a pin is set (mapping phase)
};

struct MessageDialect {
  char letters[2];                       // e.g. {'d', 'k'}
  std::span<const char* const> texts;    // indexed by code; text 0 is the internal-error text
  LocationStyle location = LocationStyle::None;
  // Head of an error in the q form, with source name, line, code and letters:
  // "%s(%d) : Error [%04d%c%c] :"; null: the library has no q form.
  const char* q_error_head = nullptr;
  // Head of a warning in the q form (may take one more %s: the warning word "Please note: "
  // is not printed in it); null: plain head.
  const char* q_warning_head = nullptr;
  bool listing_copy = false;  // messages are copied to the listing stream when one is set
  bool keep_alive = false;    // the library prints keep-alive marks in long loops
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
  explicit MessageReporter(const MessageDialect& dialect);

  // Numbered error: counts it, sends 104, ends an open line of keep-alive marks, prints
  // to the standard output stream through the printer and copies to the listing.
  void error(int code, std::string_view item);
  // Error about a symbol: item "name.ext" when ext is neither empty nor starts with a blank.
  void error_symbol(int code, std::string_view name, std::string_view ext);
  // Warning: sends 105, no count; "Please note: " before the table text.
  void warning(int code, std::string_view item);
  // Reports code >= 0 as an error (negative: nothing printed) and throws FatalError; the
  // call context's RAII members close and delete its temporary files on the way out.
  [[noreturn]] void fatal(int code, std::string_view item = {});
  // Internal invariant check: fatal(code) when the condition fails.
  void check(bool condition, int code) {
    if (!condition) fatal(code);
  }

  // The q form (option letter q): heads on the standard output copy only.
  void set_q_form(bool on, std::string source_name);
  void set_line(int line);  // current line, 0: none known
  void set_pin(int pin);    // current pin for LocationStyle::PinNode, 0: none
  void set_listing(std::FILE* listing);

  // Keep-alive: at most every 6 seconds sends 106 twice and prints one mark, "." and "_"
  // in turn, 70 marks to a line. finish_keep_alive() ends an open line of marks.
  void start_keep_alive();
  void keep_alive();
  void finish_keep_alive();

  int error_count() const { return errors_; }
  int warning_count() const { return warnings_; }

 private:
  std::string head(int code) const;
  std::string location() const;
  std::string text_of(int code) const;
  void print(const std::string& console_text, const std::string& listing_text);

  const MessageDialect& dialect_;
  int errors_ = 0;
  int warnings_ = 0;
  bool q_form_ = false;
  std::string source_name_;
  int line_ = 0;
  int pin_ = 0;
  std::FILE* listing_ = nullptr;
  int marks_ = 0;
  std::time_t last_alive_ = 0;
};

}  // namespace drom::common
