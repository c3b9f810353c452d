/*
 * Reads macro definitions out of text and builds the texts that define, store and call macros.
 * MacroReader carries an open definition from one read_line to the next: "$MACRO" opens it, other
 * lines fill its body and "$MEND" moves it to the finished ones. read_source_macros runs the
 * included files through one reader and the source through another, then joins the two results.
 * The keywords are found in either letter case and anywhere in a line.
 */
#include "ide/editor/macro_library.hpp"

#include <cctype>
#include <filesystem>

#include "ide/shell/shell_helpers.hpp"

namespace drom::ide {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }


std::size_t find_case_blind(std::string_view text, std::string_view word) {
  // Adding on the left avoids the wrap-around that text.size() - word.size() would give for a text
  // shorter than the word.
  for (std::size_t at = 0; at + word.size() <= text.size(); ++at) {
    std::size_t i = 0;
    while (i < word.size() && std::toupper(static_cast<unsigned char>(text[at + i])) ==
                                  std::toupper(static_cast<unsigned char>(word[i]))) {
      ++i;
    }
    if (i == word.size()) return at;
  }
  return std::string_view::npos;
}

// Calls `each` with every line of `text`, without its line end.
template <typename Each>
void for_each_line(std::string_view text, Each each) {
  // A line feed at the very end starts no further line: "a\n" gives one call with "a", and an
  // empty text gives none. Empty lines in between are passed on.
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    each(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
}

}  // namespace

void MacroReader::read_line(std::string_view raw) {
  const std::string_view line = trim_blanks(raw);
  const std::size_t macro = find_case_blind(line, "$MACRO");
  if (macro != std::string_view::npos) {
    // A header inside an open definition starts that definition afresh.
    inside_ = true;
    open_ = {};
    // 6 is the length of "$MACRO". From "$MACRO ADD A B" the name becomes "ADD" and the arguments
    // "A B"; without a blank the whole rest is the name.
    const std::string_view rest = trim_blanks(line.substr(macro + 6));
    const std::size_t blank = rest.find_first_of(" \t");
    open_.name = std::string(trim_blanks(rest.substr(0, blank)));
    if (blank != std::string_view::npos) open_.args = std::string(trim_blanks(rest.substr(blank)));
    return;
  }
  const bool mend = find_case_blind(line, "$MEND") != std::string_view::npos;
  if (!mend) {
    if (inside_) open_.body.append(line).append("\n");
    return;
  }
  // A "$MEND" with no open definition is ignored. The move leaves open_ in an unspecified state,
  // hence the reset that follows.
  if (inside_) definitions_.push_back(std::move(open_));
  open_ = {};
  inside_ = false;
}

void MacroReader::read_text(std::string_view text) {
  for_each_line(text, [this](std::string_view line) { read_line(line); });
  end_input();
}

std::vector<std::string> macro_arguments(std::string_view args) {
  std::vector<std::string> names;
  std::size_t at = 0;
  while (at < args.size()) {
    while (at < args.size() && is_blank(args[at])) ++at;
    const std::size_t end = args.find_first_of(" \t", at);
    // After trailing blanks at has reached the end and no name is added, so " A  B " gives just
    // "A" and "B".
    if (at < args.size()) names.emplace_back(args.substr(at, end == std::string_view::npos ? end : end - at));
    at = end == std::string_view::npos ? args.size() : end;
  }
  return names;
}

std::string macro_definition_text(const MacroDefinition& definition) {
  return "$MACRO " + definition.name + " " + definition.args + "\n" + definition.body + "$MEND\n";
}

std::string macro_skeleton(std::string_view name, const std::vector<std::string>& arguments) {
  std::string text = "$MACRO " + std::string(name);
  for (const std::string& argument : arguments) text += " " + argument;
  // The first line feed ends the header and the other three make empty body lines for the user to
  // fill.
  return text + "\n\n\n\n$MEND\n";
}

// The leading line also finishes a last line without a line end in the file, so the header still
// starts on a line of its own.
std::string macro_file_entry(std::string_view definition) { return " \n" + std::string(definition) + "\n"; }

std::string macro_reference(std::string_view name, const std::vector<std::string>& symbols) {
  std::string text = std::string(name) + "(";
  // ADD with X and Y gives "ADD(X, Y);", and without symbols "ADD();".
  for (std::size_t i = 0; i < symbols.size(); ++i) text += (i == 0 ? "" : ", ") + symbols[i];
  return text + ");\n";
}

std::string include_name(std::string_view line) {
  const std::size_t at = find_case_blind(line, "$INCLUDE");
  if (at == std::string_view::npos) return {};
  // 8 is the length of "$INCLUDE". With no name behind it the result is empty, which callers treat
  // like a line without an include.
  const std::string_view rest = trim_blanks(line.substr(at + 8));
  return std::string(rest.substr(0, rest.find_first_of(" \t\r\n")));
}

SourceMacros read_source_macros(
    std::string_view source, const std::string& source_dir,
    const std::function<bool(const std::string& path, std::string& text)>& read_file) {
  SourceMacros result;
  MacroReader reader;
  std::set<std::string> seen;
  std::function<void(const std::string&)> include = [&](const std::string& name) {
    // Nested names too are resolved against the source's directory. Normalising makes "a.mac" and
    // "./a.mac" one entry in seen.
    const std::string path = (std::filesystem::path(source_dir) / name).lexically_normal().string();
    if (!seen.insert(path).second) return;  // a file that includes itself is read once
    std::string text;
    if (!read_file(path, text)) {
      result.missing.push_back(path);
      return;
    }
    for_each_line(text, [&](std::string_view line) {
      const std::string nested = include_name(line);
      if (!nested.empty()) {
        // The nested file is read at the point of its include line, so its definitions come before
        // those further down.
        include(nested);
      } else {
        reader.read_line(line);
      }
    });
    reader.end_input();
  };
  for_each_line(source, [&](std::string_view line) {
    const std::string name = include_name(line);
    if (!name.empty()) include(name);
  });
  // The source's own definitions get a reader of their own and are put after the included ones.
  MacroReader own;
  own.read_text(source);
  result.definitions = reader.definitions();
  result.definitions.insert(result.definitions.end(), own.definitions().begin(), own.definitions().end());
  return result;
}

bool is_plain_file_name(std::string_view name) {
  // Two dots in a row are refused anywhere in the name, so "a..mac" fails while "a.mac" passes.
  return !name.empty() && name.find_first_of("/\\") == std::string_view::npos && name != "." &&
         name.find("..") == std::string_view::npos;
}

}  // namespace drom::ide
