#pragma once
// What reading and writing a waveform document tell the user, as values: the message
// boxes in the order they are due, the format error window of a simulation input that
// breaks a rule of the format, and the fixed texts of those windows. The windows
// themselves belong to the view; a reader only says which one and when.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace drom::wavedoc {

enum class FormatError {
  SIRead,           // "frmErrSIRead": vector values not covered by the ORDER list
  DuplicateSignal,  // "frmErrDuplicateSignal": a name occurs twice in the ORDER list
  BusValues,        // "frmErrBusValues": a bus value is not valid
  Comment,          // "frmErrComment": two comments on one line
};

struct WindowLabel {
  std::string_view control;  // "Label1", "Text1", ...
  std::string_view text;     // exact; a multi-line field's lines end with CR LF
};

struct ErrorWindow {
  std::string_view form;  // "frmErrSIRead", ...
  std::string_view caption;
  std::vector<WindowLabel> labels;  // in the order the window lists them
};

const ErrorWindow& WindowOf(FormatError error);

struct MessageBox {
  std::string text;
  std::string title;  // empty: the program's own title
};

// A message box and at most one format error window per read: the first format error is
// shown, later ones only keep the document bad.
struct Report {
  std::vector<MessageBox> messages;
  std::optional<FormatError> format_error;

  void show(std::string text, std::string title = {}) {
    messages.push_back({std::move(text), std::move(title)});
  }
  void format(FormatError error) {
    if (!format_error) format_error = error;
  }
};

// Fixed message texts.
inline constexpr std::string_view kUnableToFindFile = "Unable to find file ";
inline constexpr std::string_view kUnexpectedEnd = "Unexpected end of file.  The SI File is incomplete.";
inline constexpr std::string_view kErrorReadingFile = "Error reading file. Error: ";
inline constexpr std::string_view kInvalidBase = "Invalid 'Base' statement";
inline constexpr std::string_view kInputFileError = "Input File Error";
inline constexpr std::string_view kMessageBeforeVectors = "Message strings not allowed before vectors ";
inline constexpr std::string_view kUnableToFindOutput = "Unable to find simulator output file: ";

// Numbers shown after "Error reading file. Error: ", one per kind of failure.
inline constexpr int kErrInvalidArgument = 5;  // an empty entry, a statement without its ";"
inline constexpr int kErrTooLarge = 6;         // a number or a vector count too large
inline constexpr int kErrOutOfMemory = 7;      // more cells than a document holds
inline constexpr int kErrNotANumber = 13;      // a count or an index that is not a number
// (A missing entry of a collection is kErrMissingEntry, 9, of signals.hpp.)

// The message box of an edit that adds a name the document holds.
std::string DuplicateSignalMessage(std::string_view name);

}  // namespace drom::wavedoc
