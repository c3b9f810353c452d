#pragma once
// The explanations of numbered messages, read once from "DromErr.txt" in the program
// directory: three lines an entry (code, blank, title; level, ".", blank, description;
// advice), lines ended by CR LF (LF read too).
#include <string>
#include <string_view>
#include <vector>

namespace drom::ide {

struct ErrorMessageEntry {
  std::string code;
  std::string level;
  std::string message;
  std::string description;
  std::string information;
};

// The file's name in the IDE's program directory.
inline constexpr const char* kErrorFileName = "DromErr.txt";

enum class ErrorFileState { Read, Missing, Damaged };

struct ErrorMessageTable {
  std::vector<ErrorMessageEntry> entries;
  ErrorFileState state = ErrorFileState::Missing;
};

// The table of a file's bytes. A damaged file keeps the entries read before the damage;
// the later slots stay empty.
ErrorMessageTable parse_error_messages(std::string_view bytes);
// The table of `path`, Missing when it is not a regular file or cannot be read.
ErrorMessageTable load_error_messages(const std::string& path);

// What the user is told about a missing or damaged file (`path` is the file's name).
std::string error_file_missing_text(const std::string& path);
std::string error_file_damaged_text(const std::string& path);

// The explanation of `code`: its own entry, else the first of the same module and the
// same hundred, else "Fatal", "Unknown Error", no description and the support advice.
ErrorMessageEntry lookup_error_message(const ErrorMessageTable& table, const std::string& code);

}  // namespace drom::ide
