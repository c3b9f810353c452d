#pragma once
// File-name and text helpers of the compiler chain. Paths are POSIX: splitting accepts
// '/' and '\', joining uses '/'; the case of a path is kept.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace drom::common {

// directory + base name of `source` + extension. The base name is the part after the
// last separator, without a trailing ".pld" in any case (any other extension stays).
// The directory is joined with '/' when it is not empty and does not end in a separator.
// "", "design.PLD", ".jed" -> "design.jed"; "D/", "./sub/counter.pld", ".lst" ->
// "D/counter.lst"; "", "a.txt", ".lst" -> "a.txt.lst".
std::string make_out_name(std::string_view directory, std::string_view source, std::string_view extension);

// directory, joined with '/' as above, + the part of `path` after its last separator up
// to its first '.' + extension: "/tools", "fit.new", "" -> "/tools/fit".
std::string make_file_name(std::string_view directory, std::string_view path, std::string_view extension);

// Whether a design name (the NAME item) may not name a file: empty, or holding a path
// separator or "..", which would put a file outside its directory.
bool refused_design_name(std::string_view name);

// Up to and including the last '/' or '\', or empty.
std::string dir_part(std::string_view path);

struct PathParts {
  std::string directory;  // up to and including the last separator, or empty
  std::string name;       // before the extension
  std::string extension;  // from the last '.' of the name part on, the '.' included
};
PathParts split_path(std::string_view path);

// Writes the last six characters of `run_number` (all of it when shorter) over the
// pattern from its third character on: "DBXXXXXX" + "000042" -> "DB000042". A pattern
// too short for them is lengthened.
std::string make_temp_name(std::string_view pattern, std::string_view run_number);

// The pointers of argv up to and including its null entry (just the null entry for a
// null argv).
std::vector<char*> copy_args(char** argv);

void str_upper(std::string& text);
void str_lower(std::string& text);
void str_lower(char* text);                 // in place; null is ignored
bool is_all_digits(std::string_view text);  // true for the empty text
bool equal_ignoring_case(std::string_view a, std::string_view b);

// Reads one line of any length without its line end (a CR before the LF is dropped
// too). Returns -1 at the end of the stream with nothing read, else the number of
// characters taken, the line end included; a last line without a line end counts only
// its characters.
int read_line(std::FILE* stream, std::string& line);

// Splits `text` at `separator` item by item: returns false for an empty text (`item`
// untouched); else copies the next item into `item`, advances `text` past the
// separator (to empty after the last item) and returns true.
bool next_path_item(std::string& item, std::string_view& text, char separator);

}  // namespace drom::common
