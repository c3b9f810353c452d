#pragma once
// The fitter's one way to write a message: log_printf with channel bits that choose the
// destinations (console, standard error, the error file, the report file) and one bit that
// keeps a message back unless the debug switch is on. The streams belong to the run; the
// error file and the report are attached only while they are open.
#include <cstdarg>
#include <ostream>
#include <string>
#include <string_view>

namespace drom::small {

namespace channel {
inline constexpr unsigned kConsole = 0x01;
inline constexpr unsigned kStderr = 0x02;
inline constexpr unsigned kErrorFile = 0x04;
inline constexpr unsigned kReport = 0x08;
inline constexpr unsigned kDebugOnly = 0x80;
}  // namespace channel

// The channels of the fitter's debug traces: the report, in debug runs only.
inline constexpr unsigned kDebug = channel::kDebugOnly | channel::kReport;

class Log {
 public:
  Log(std::ostream& out, std::ostream& err) : out_(&out), err_(&err) {}

  // Formats like printf once and writes the text to every destination the bits name.
  void log_printf(unsigned channels, const char* format, ...) __attribute__((format(printf, 3, 4)));
  void vlog_printf(unsigned channels, const char* format, std::va_list args);
  // The same for a text that needs no formatting.
  void write(unsigned channels, std::string_view text);

  std::ostream& out() const { return *out_; }
  std::ostream& err() const { return *err_; }

  void set_report(std::ostream* report) { report_ = report; }
  void set_error_file(std::ostream* error_file) { error_file_ = error_file; }
  bool report_open() const { return report_ != nullptr; }
  void set_debug(bool on) { debug_ = on; }
  bool debug() const { return debug_; }

 private:
  std::ostream* out_;
  std::ostream* err_;
  std::ostream* report_ = nullptr;
  std::ostream* error_file_ = nullptr;
  bool debug_ = false;
};

// The text of a printf format with its arguments, of any length.
std::string format_text(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string vformat_text(const char* format, std::va_list args);

}  // namespace drom::small
