#pragma once
// Numbered messages of dromlib: "[%04dba] ", "line(%d), " while a build file is read,
// the table text and one blank (a warning puts "Please note: " before the text), then
// the item. Everything goes to the program's one output stream.
#include <cstdio>

#include "compiler/common/message_reporter.hpp"

namespace drom::devlib {

enum Message : int {
  kProgramError = 0,          // text of every internal error
  kInvalidSyntax = 1,         // fatal: a build file token out of place
  kCouldNotOpen = 2,          // fatal: a file that cannot be opened or created
  kSourceIsTarget = 3,        // fatal: a build reads the library it is writing
  kBadNameLength = 4,         // fatal: a target or device name that no 16-character field holds
  kInvalidInterface = 5,      // fatal: the reader refused the interface number
  kBadLibrary = 6,            // fatal: header, directory or record of a library is damaged
  kNotListed = 7,             // warning: a listed device name the library lacks
  kInconsistentRevision = 9,  // warning: sources of one target with different revisions
  kTooManyDevices = 10,       // fatal: a 1000th device for one target
  kNotInSource = 11,          // error: a device the current source lacks
  kTooManyNames = 13,         // warning: more than 13 device names on the command line
  kWriteError = 14,           // fatal: a target that cannot be written or put in place
  kOutOfMemory = 15,          // fatal

  // Internal consistency errors, printed with text 0 and their own number.
  kUnexpectedOpenResult = 1003,  // the reader gave a result or threw what it does not document
  kPassesDisagree = 1006,        // the second pass built another directory than the first
  kNoTarget = 1007,              // a source or device with no target being built
};

// The dialect of dromlib's messages (letters "ba", "line(%d), ", one blank after the text).
const common::MessageDialect& dromlib_dialect();

// A reporter of one run that prints to `out`.
common::MessageReporter make_reporter(std::FILE* out);

}  // namespace drom::devlib
