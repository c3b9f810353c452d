/*
 * Reads the explanation file into a table and finds the entry for a message code.
 * load_error_messages() fetches the bytes and parse_error_messages() cuts them into entries of
 * three lines, recording in `state` how that went. lookup_error_message() works on a table in any
 * state, since it falls back from the exact code to a related one and at last to a fixed answer.
 */
#include "ide/build/error_messages.hpp"

#include <optional>

#include "platform/regular_file.hpp"

namespace drom::ide {

namespace {

// A final line end adds no empty line, and a last line without one is still kept. The line count
// used by the parser depends on this.
std::vector<std::string> split_lines(std::string_view bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    const bool last = end == std::string_view::npos;
    if (last) end = bytes.size();
    std::string line(bytes.substr(start, end - start));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

}  // namespace

ErrorMessageTable parse_error_messages(std::string_view bytes) {
  ErrorMessageTable table;
  table.state = ErrorFileState::Read;
  const std::vector<std::string> lines = split_lines(bytes);
  // Six lines give 7 / 3 = 2 entries. Seven also give 8 / 3 = 2, so the spare line reaches index 2
  // and marks the table as damaged. Eight give 3, the last of which lacks its advice: also
  // damaged, but its other fields are kept.
  const std::size_t count = (lines.size() + 1) / 3;  // 3k + 2 lines give k + 1 entries
  if (lines.size() < 2) return table;
  table.entries.resize(count);
  std::size_t next = 0;
  for (std::size_t index = 0; next < lines.size(); ++index) {
    if (index >= count) {
      table.state = ErrorFileState::Damaged;
      return table;
    }
    ErrorMessageEntry& entry = table.entries[index];
    const std::string& first = lines[next++];
    // The code fills positions 0 to 5, position 6 is the separator and the title starts at 7. A
    // shorter line leaves the title empty.
    entry.code = first.substr(0, 6);
    entry.message = first.size() > 7 ? first.substr(7) : std::string();
    if (next >= lines.size()) {
      table.state = ErrorFileState::Damaged;
      return table;
    }
    const std::string& second = lines[next++];
    const std::size_t stop = second.find('.');
    if (stop == std::string::npos) {
      table.state = ErrorFileState::Damaged;
      return table;
    }
    entry.level = second.substr(0, stop);
    // Searched from the start of the line, so a level must not contain a blank. In "Error. Bad
    // pin" the stop is at 5 and the blank at 6, which leaves "Bad pin".
    const std::size_t blank = second.find(' ');
    entry.description = blank == std::string::npos ? std::string() : second.substr(blank + 1);
    if (next >= lines.size()) {
      table.state = ErrorFileState::Damaged;
      return table;
    }
    entry.information = lines[next++];
  }
  return table;
}

ErrorMessageTable load_error_messages(const std::string& path) {
  // Only a regular file is read: a directory, a device or a pipe in its place is a missing
  // file, never a read that blocks or fails half-way.
  const std::optional<std::string> bytes = platform::read_regular_file(path);
  // A default table has the state Missing and no entries.
  if (!bytes) return {};
  return parse_error_messages(*bytes);
}

std::string error_file_missing_text(const std::string& path) {
  return "Unable to find the error message data file: " + path +
         ".  Interactive error message display will not be functional unless this file is restored.\r\n\r\n"
         "Reinstall DromStudio to restore this file.";
}

std::string error_file_damaged_text(const std::string& path) {
  return "Unexpected error reading the error message data file: " + path +
         ".  Interactive error message display will not be functional or accurate unless this file is "
         "restored.\r\n\r\nRe-install DromStudio to restore this file.";
}

ErrorMessageEntry lookup_error_message(const ErrorMessageTable& table, const std::string& code) {
  for (const ErrorMessageEntry& entry : table.entries)
    if (entry.code == code) return entry;
  if (code.size() >= 2) {
    for (const ErrorMessageEntry& entry : table.entries) {
      // Slots left empty by a damaged file have no code; the compare below would start before
      // their beginning.
      if (entry.code.size() < 2) continue;
      // Compares the last two characters, the module letters, and the first two digits: "0123ab"
      // can be answered by "0101ab" but not by "0201ab". The first match in file order wins.
      if (entry.code.compare(entry.code.size() - 2, 2, code, code.size() - 2, 2) == 0 &&
          entry.code.compare(0, 2, code, 0, 2) == 0)
        return entry;
    }
  }
  ErrorMessageEntry unknown;
  // Keeps the code that was asked for, so the user can still quote it.
  unknown.code = code;
  unknown.level = "Fatal";
  unknown.message = "Unknown Error";
  unknown.information = "Contact Merovant, Customer Support.";
  return unknown;
}

}  // namespace drom::ide
