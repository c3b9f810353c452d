#pragma once
// The partitioning window's record for the outside libraries, its three steps' library
// files and the solution file: what needs no window.
#include <string>
#include <string_view>

#include "ide/build/partition_entries.h"

namespace drom::ide {

inline constexpr char kSolutionFile[] = "solution.slf";
inline constexpr char kFitOptions[] = "-rjof";

// The record as the window fills it when it opens: the two windows, the option string,
// the design, the device choice file "TEMP.DEV" and the directory (ending with '/').
partition_request make_partition_request(std::uint32_t text_window, std::uint32_t list_window,
                                         std::string_view options, std::string_view design,
                                         std::string_view directory);

// A text field of the record as text (up to its NUL).
std::string request_text(const char (&field)[256]);

// The library of an entry ("cstest", "cslist", "cspld") in the partitioning directory.
inline std::string partition_library_path(const std::string& directory, const char* entry) {
  return directory + entry + ".so";
}

// The solution file's line for a list entry: its first 60 characters without blanks at
// either end, ended by CR LF.
std::string solution_line(std::string_view entry);

}  // namespace drom::ide
