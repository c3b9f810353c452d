#pragma once
// The output phase's numbered messages ("dc"). The phase never knows a source line, so
// no "line(%d), " part is printed and the q form shows line 0 with the listing path.
#include <string>
#include <string_view>

#include "compiler/common/message_reporter.hpp"

namespace drom::output {

enum OutputMessage : int {
  kProgramError = 0,
  kCouldNotOpen = 1,
  kInvalidFile = 2,
  kInvalidLibraryInterface = 4,
  kBadLibraryFile = 5,
  kExcessiveProductTerms = 6,
  kInvalidDownloadFormat = 7,
  kPinNotInput = 8,
  kHeaderNameUndefined = 9,
  kDiskWriteError = 10,
  kOutOfMemory = 11,
  kDiskReadError = 12,
  kConflictingPinnodeUsage = 13,
  kUnknownExtension = 14,
  kInvalidLocalFeedback = 15,
  kExceededExpanderTerms = 16,
  kGlobalFeedbackInLocalTerm = 17,
  kXilinxSymbolNotFound = 18,   // in the table; no output issues it
  kXilinxSymbolNotMapped = 19,  // in the table; no output issues it
  kMacroSymbolNotFound = 20,    // in the table; no output issues it
  kOedFileError = 21,
  kUnsupportedExtension = 22,
  kDeclareVariableCount = 23,
  kTooManyXorGates = 24,
  kFeatureNotSupported = 25,  // in the table; no output issues it
  kFuseOutsideMap = 26,       // a FUSE statement names a fuse past the device's map
  // Codes of 1000 and above are internal errors: text 0 with their own number. Each
  // stage that raises one names it beside its code.
};

const common::MessageDialect& output_dialect();

// One reporter per run, with the output dialect: messages copied to the listing when one
// is set, q heads on the list-box copy only, no keep-alive marks.
class OutputMessages : public common::MessageReporter {
 public:
  OutputMessages() : common::MessageReporter(output_dialect()) {}

  // Error about a connection between two symbols: item "from a[.ext] to b[.ext]", each
  // extension shown when it starts with neither a NUL nor a blank.
  void error_from_to(int code, std::string_view from_name, std::string_view from_ext,
                     std::string_view to_name, std::string_view to_ext);
  // The item error_from_to prints.
  static std::string from_to_item(std::string_view from_name, std::string_view from_ext,
                                  std::string_view to_name, std::string_view to_ext);
};

}  // namespace drom::output
