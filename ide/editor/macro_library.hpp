#pragma once
// Text macros of DROM sources as the IDE's macro dialogs see them. A definition is the
// lines from a "$MACRO name args..." line to the next "$MEND" line; lines outside
// definitions mean nothing. Library files ("*.mac" in the installation's Macro directory)
// hold definitions only; a source may also include library files with "$INCLUDE name".
//
// The reader keeps list and table in step: only complete definitions are entries, a
// "$MACRO" inside an open definition starts that definition afresh, a "$MEND" outside
// one is ignored, and the table grows as far as the text goes.
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace drom::ide {

struct MacroDefinition {
  std::string name;
  std::string args;  // the argument names, separated by blanks
  std::string body;  // each line trimmed and followed by "\n"
  bool operator==(const MacroDefinition&) const = default;
};

// Reads definitions line by line into one growing table.
class MacroReader {
 public:
  // One line (without its line end).
  void read_line(std::string_view line);
  // Every line of `text` (LF or CR LF line ends).
  void read_text(std::string_view text);
  // The end of one file: a definition it left open is dropped.
  void end_input() {
    open_ = {};
    inside_ = false;
  }
  const std::vector<MacroDefinition>& definitions() const { return definitions_; }

 private:
  std::vector<MacroDefinition> definitions_;
  MacroDefinition open_;
  bool inside_ = false;
};

// The argument names of a definition's argument list, in order.
std::vector<std::string> macro_arguments(std::string_view args);

// The text a definition is inserted as: "$MACRO name args", the body, "$MEND".
std::string macro_definition_text(const MacroDefinition& definition);

// The skeleton the creation dialog starts from: the header line, three empty body lines
// and "$MEND", each with its line end.
std::string macro_skeleton(std::string_view name, const std::vector<std::string>& arguments);

// What the creation dialog appends to a library file for the text `definition`: a line
// holding one blank, the text, one more line end.
std::string macro_file_entry(std::string_view definition);

// A macro call as the compiler reads it: "NAME(a, b, c);" and a line end.
std::string macro_reference(std::string_view name, const std::vector<std::string>& symbols);

// The file an "$INCLUDE" line names (the rest of the line, comments and blanks dropped),
// empty when the line includes nothing.
std::string include_name(std::string_view line);

// Reads the definitions a source can call: those of the library files it includes (in
// include order, nested includes depth first, every file once, looked up in `source_dir`),
// then its own. `read_file` gives a file's text, or false when there is none; a missing
// include is handed to `missing` with the path tried.
struct SourceMacros {
  std::vector<MacroDefinition> definitions;
  std::vector<std::string> missing;  // include paths that were not there
};
SourceMacros read_source_macros(
    std::string_view source, const std::string& source_dir,
    const std::function<bool(const std::string& path, std::string& text)>& read_file);

// True for a library file name that may be copied beside a source: a plain name, no
// directory part, no "..".
bool is_plain_file_name(std::string_view name);

}  // namespace drom::ide
