/*
 * Builds output, tool and temporary file names from paths, and holds small text helpers for case,
 * digits, lines and separated lists. The name builders cut a path after its last separator, trim
 * the extension by their own rule and hand the pieces to join, which decides whether a '/' is
 * needed. Nothing here touches the file system except read_line, which reads a stream the caller
 * opened. No state is kept between calls. Case conversions go through unsigned char because the C
 * functions are undefined for other negative values.
 */
#include "compiler/common/file_names.hpp"

#include <algorithm>
#include <cctype>
#include <climits>

namespace drom::common {
namespace {

constexpr std::string_view kSeparators = "/\\";
constexpr std::string_view kSourceExtension = ".pld";

// The part of a path after its last separator.
std::string_view base_of(std::string_view path) {
  std::size_t cut = path.find_last_of(kSeparators);
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

bool ends_with_nocase(std::string_view text, std::string_view tail) {
  if (text.size() < tail.size()) return false;
  // The size test above keeps this start inside the text: "design.PLD" against ".pld" compares
  // from offset 10 - 4 = 6.
  return std::equal(
      tail.begin(), tail.end(), text.end() - static_cast<std::ptrdiff_t>(tail.size()), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
      });
}

// directory + '/' (when needed) + name + extension.
std::string join(std::string_view directory, std::string_view name, std::string_view extension) {
  std::string result(directory);
  // An empty directory gets no '/', which would turn a relative name into one at the root.
  if (!result.empty() && kSeparators.find(result.back()) == std::string_view::npos) result += '/';
  result += name;
  result += extension;
  return result;
}

}  // namespace

std::string make_out_name(std::string_view directory, std::string_view source, std::string_view extension) {
  // A leading "./" is only the current directory; a name like ".hidden.pld" keeps its dot.
  if (source.starts_with("./") || source.starts_with(".\\")) source.remove_prefix(2);
  std::string_view base = base_of(source);
  // Only one ending is cut: "a.pld.pld" gives the base "a.pld".
  if (ends_with_nocase(base, kSourceExtension)) base.remove_suffix(kSourceExtension.size());
  return join(directory, base, extension);
}

std::string make_file_name(std::string_view directory, std::string_view path, std::string_view extension) {
  std::string_view base = base_of(path);
  // Without a '.', find returns npos and substr keeps the whole base.
  base = base.substr(0, base.find('.'));
  return join(directory, base, extension);
}

bool refused_design_name(std::string_view name) {
  return name.empty() || name.find_first_of("/\\") != std::string_view::npos ||
         name.find("..") != std::string_view::npos;
}

std::string dir_part(std::string_view path) {
  std::size_t cut = path.find_last_of(kSeparators);
  return cut == std::string_view::npos ? std::string() : std::string(path.substr(0, cut + 1));
}

PathParts split_path(std::string_view path) {
  PathParts parts;
  parts.directory = dir_part(path);
  // The directory is a prefix of the path, so the three parts joined give the path back:
  // "a/b.tar.gz" splits into "a/", "b.tar" and ".gz".
  std::string_view rest = path.substr(parts.directory.size());
  std::size_t dot = rest.rfind('.');
  if (dot == std::string_view::npos) {
    parts.name = rest;
  } else {
    parts.name = rest.substr(0, dot);
    parts.extension = rest.substr(dot);
  }
  return parts;
}

std::string make_temp_name(std::string_view pattern, std::string_view run_number) {
  constexpr std::size_t kDigits = 6;
  constexpr std::size_t kPrefix = 2;
  if (run_number.size() > kDigits) run_number.remove_prefix(run_number.size() - kDigits);
  std::string name(pattern);
  // The pattern must reach past the replaced range, as replace throws when its start lies beyond
  // the end. "D" with "42" first becomes "DXXX", then "DX42".
  if (name.size() < kPrefix + run_number.size()) name.resize(kPrefix + run_number.size(), 'X');
  name.replace(kPrefix, run_number.size(), run_number);
  return name;
}

std::vector<char*> copy_args(char** argv) {
  std::vector<char*> copy;
  if (argv != nullptr) {
    for (char** arg = argv; *arg != nullptr; ++arg) copy.push_back(*arg);
  }
  // Only the pointer array is new; the strings still belong to the caller and must outlive the
  // copy.
  copy.push_back(nullptr);
  return copy;
}

void str_upper(std::string& text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

void str_lower(std::string& text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

void str_lower(char* text) {
  if (text == nullptr) return;
  for (; *text != '\0'; ++text) *text = static_cast<char>(std::tolower(static_cast<unsigned char>(*text)));
}

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

bool is_all_digits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int read_line(std::FILE* stream, std::string& line) {
  line.clear();
  if (stream == nullptr) return -1;
  // Counted apart from the line because line ends are dropped: "ab\r\n" gives "ab" and 4, and an
  // empty line gives 1, which keeps it distinct from the end of the stream.
  long taken = 0;
  int c;
  while ((c = std::getc(stream)) != EOF) {
    ++taken;
    if (c == '\n') {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      break;
    }
    line += static_cast<char>(c);
  }
  if (taken == 0) return -1;
  return static_cast<int>(std::min<long>(taken, INT_MAX));
}

bool next_path_item(std::string& item, std::string_view& text, char separator) {
  if (text.empty()) return false;
  std::size_t cut = text.find(separator);
  if (cut == std::string_view::npos) {
    item = text;
    text = {};
  } else {
    // "a;;b" yields "a", "" and "b", while "a;" yields just "a", since the text is empty after
    // that cut.
    item = text.substr(0, cut);
    text.remove_prefix(cut + 1);
  }
  return true;
}

}  // namespace drom::common
