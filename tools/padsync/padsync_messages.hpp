#pragma once
// Numbered messages of padsync: errors "[%04dps] line(%d) <text><item>" (the line only
// when one is known), warnings "[%04dps] Warning: <text><item>" without a line. Every
// error is fatal: it is printed, and the run ends with exit code 1 (the reporter throws
// common::FatalError; padsync_main catches it). Messages go to the run's one output
// stream: the standard output, or the log file of -l.
#include <cstdio>
#include <string_view>

#include "compiler/common/message_reporter.hpp"

namespace drom::padsync {

enum PadsyncMessage : int {
  kProgramError = 0,         // text of every internal error (codes of 1000 and above)
  kCouldNotOpen = 1,         // a file that cannot be opened or created
  kDiskWriteError = 3,       // the backup or the rewritten source cannot be written whole
  kOutOfMemory = 4,          // item: what was being allocated
  kUnexpectedSymbol = 6,     // a token out of place; item: its text
  kInvalidFlag = 7,          // item: the option text after the '-'
  kMissingSemicolon = 8,     // a PIN statement whose line ends before its ';'
  kUnexpectedEndOfLine = 9,  // a statement cut off by its line end
  kPinChanged = 10,          // warning: a number written in the source was replaced
  kPinOutOfBounds = 11,      // warning: a placement above 999, not stored
  kNoLibraryVariable = 12,   // no -u and no LIBDROM
  kInvalidInterface = 14,    // the library reader refused the interface number
  kBadLibrary = 15,          // item: the library or device name
  kNotInLibrary = 16,        // item: the device name
  kNoTargetDevice = 17,      // no device word
  kPgaPins = 18,             // a ".ppn" pin designation that is not a number

  kUnexpectedLibraryResult = 1008,  // the library reader gave a result it does not document
};

const common::MessageDialect& padsync_dialect();

// The reporter of one run; `line` above 0 adds "line(%d) " to a fatal error.
class PadsyncReporter {
 public:
  explicit PadsyncReporter(std::FILE* out);
  [[noreturn]] void fatal(int code, std::string_view item = {}, int line = 0);
  void warning(int code, std::string_view item);
  void set_output(std::FILE* out);
  std::FILE* output() const { return out_; }
  // Prints text to the run's output stream and flushes it.
  void print(std::string_view text);
  common::MessageReporter& reporter() { return reporter_; }

 private:
  std::FILE* out_;
  common::MessageReporter reporter_;
};

}  // namespace drom::padsync
