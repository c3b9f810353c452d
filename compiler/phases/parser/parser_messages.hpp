#pragma once
// The parser's numbered messages ("da") and the per-line message queue.
//
// Messages raised while a source line is read are queued: the caller is notified and
// the count grows at once, and at the end of the line the line is echoed with a marker
// line holding "^" under the column where each message was raised, then the messages.
// Immediate messages print at once. Both go to the console (q form when asked for and no
// listing is written) and, when a listing is written, to the listing in the plain form.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/common/message_reporter.hpp"

namespace drom::parser {

class Listing;
class ListingFile;

enum ParserMessage : int {
  kCouldNotOpen = 1,
  kInvalidNumber = 2,
  kInvalidLibraryInterface = 4,
  kBadLibraryFile = 5,
  kDeviceNotInLibrary = 6,
  kInvalidSyntax = 7,
  kTooManyErrors = 8,
  kMissingSymbol = 9,
  kVectorTooWide = 10,
  kAlreadyAssigned = 11,
  kVectorSizeMismatch = 12,
  kUndefinedFunction = 13,
  kAlreadyDeclared = 14,
  kOutOfMemory = 15,
  kFunctionArgumentCount = 16,
  kDiskWriteError = 17,
  kIntermediateNotAssigned = 18,
  kMixedIndexedVariables = 19,
  kIndexTooLarge = 20,
  kHeaderAlreadyDeclared = 21,
  kMissingHeaderItems = 22,
  kInvalidRangeArguments = 23,
  kRangeLargerThanList = 24,
  kRangeMinimization = 25,
  kInvalidTable = 26,
  kInvalidPresentState = 27,
  kInvalidNextStateNumber = 28,
  kInvalidSequenceFlipFlop = 29,
  kIntermediateOnItself = 30,
  kInvalidMinimizationLevel = 31,
  kInvalidNextState = 32,
  kMultipleAsyncDefaults = 33,
  kMultipleSyncDefaults = 34,
  kMultipleUnconditional = 35,
  kNoSynchronousStateMachines = 36,
  kDuplicatePresentState = 37,
  kNoTargetDevice = 38,
  kLineTooLong = 39,
  kInvalidHeaderName = 40,
  kDecimalDontCare = 41,
  kRangeAllDontCare = 42,
  kInvalidGroupName = 43,
  kUnexpectedEof = 44,
  kEofInComment = 45,
  kInvalidDemorganLevel = 46,
  kComparisonSizeMismatch = 47,
  kFixedPolarityDemorgan = 48,
  kUnknownDeclareEntity = 49,
  kInvalidRegisterConversion = 50,
  kInvalidRegisterSelectLevel = 51,
  // Names, extensions and numbers that do not fit the intermediate file, runaway function
  // expansion and nesting deeper than the parser follows.
  kNameTooLong = 52,
  kExtensionTooLong = 53,
  kNumberTooWide = 54,
  kFunctionTooDeep = 55,  // a function call that expands without end
  kNestingTooDeep = 56,   // brackets deeper than the interpreter's work levels
  // Internal errors print text 0 with their own number.
  kInternalNoInput = 1001,
  kInternalBadBase = 1008,
  kInternalFileStackOverflow = 1013,
  kInternalNoFile = 1014,
};

// Longest name and extension that the intermediate file holds.
inline constexpr std::size_t kMaxNameLength = 31;
inline constexpr std::size_t kMaxExtensionLength = 9;
// Messages on one source line that end the phase.
inline constexpr std::size_t kMaxQueuedMessages = 30;

const common::MessageDialect& parser_dialect();

// The source line being read: its number (from 1) and its characters so far, tabs
// already expanded to blanks.
struct SourceLine {
  int number = 1;
  std::string text;
};

struct QueuedMessage {
  common::MessageReporter::MessageKind kind;
  int code;
  std::string item;    // a symbol's item already joined as "name.ext"
  std::size_t column;  // where the "^" goes
};

class ParserMessages {
 public:
  using Kind = common::MessageReporter::MessageKind;

  // Console messages go to `output` through the library's printer.
  explicit ParserMessages(std::FILE* output = stdout);

  // The console form for an IDE, "%s(%d) : Error [%04d%c%c] :", with the message file
  // name. It holds only while no listing is written.
  void set_q_form(bool on, std::string message_file);
  // A listing and, optionally, the file its text goes to after every line. Null: none.
  void set_listing(Listing* listing, ListingFile* file = nullptr);
  // Writes what the listing holds to its file (fatal 17 on a stream error), closes the
  // file (fatal 17 when that fails) and stops listing.
  void close_listing();
  // While parsing, a fatal error first echoes the pending line and its messages.
  void set_parsing(bool on) { parsing_ = on; }

  SourceLine& line() { return line_; }
  const SourceLine& line() const { return line_; }

  // Queued messages, with the "^" under the last character read on the current line
  // (column 0 when none was read). The 30th message of a line ends the phase (fatal 8).
  void queue_error(int code, std::string_view item);
  void queue_warning(int code, std::string_view item);
  void queue_symbol_error(int code, std::string_view name, std::string_view ext);
  const std::vector<QueuedMessage>& queued() const { return queue_; }

  // Immediate messages.
  void error(int code, std::string_view item);
  void warning(int code, std::string_view item);
  void symbol_error(int code, std::string_view name, std::string_view ext);
  // Echoes the pending line when parsing (or messages are queued), prints the message when the code is not
  // negative and throws common::FatalError.
  [[noreturn]] void fatal(int code, std::string_view item = {});

  // End of a source line: the line to the listing, the echo and the queue to the
  // console when messages were queued, then the next line starts empty.
  void end_line();

  // A plain line of text to the console, outside the numbered messages.
  void console_text(std::string_view text);

  int error_count() const { return reporter_.error_count(); }
  int warning_count() const { return reporter_.warning_count(); }
  common::MessageReporter& reporter() { return reporter_; }

 private:
  void queue(Kind kind, int code, std::string item);
  void immediate(Kind kind, int code, std::string_view item);
  void echo_line();
  void write_listing();
  bool q_form() const { return q_requested_ && listing_ == nullptr; }
  void update_q_form();

  common::MessageReporter reporter_;
  std::FILE* output_;
  bool q_requested_ = false;
  std::string message_file_;
  Listing* listing_ = nullptr;
  ListingFile* listing_file_ = nullptr;
  bool parsing_ = false;
  bool in_fatal_ = false;
  SourceLine line_;
  std::vector<QueuedMessage> queue_;
};

}  // namespace drom::parser
