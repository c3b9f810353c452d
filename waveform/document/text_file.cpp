/*
 * Loads text files whole, cuts text into lines, and names or finds the files that belong to a
 * design. DerivedName builds a lower-case extension, FindFileAnyCase can match that name to one on
 * disk, and ReadTextFile loads it. SplitLines returns views into the caller's text, which must
 * outlive them.
 */
#include "waveform/document/text_file.hpp"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "waveform/document/text_utils.hpp"

namespace drom::wavedoc {

namespace fs = std::filesystem;

std::optional<std::string> ReadTextFile(const std::string& path) {
  std::error_code error;
  if (!fs::is_regular_file(path, error)) return std::nullopt;
  // Binary mode leaves CR bytes in the text on every platform; SplitLines removes them.
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  // An empty file sets the fail state on text, not on in, so it yields an empty string rather than
  // none.
  if (in.bad()) return std::nullopt;
  return text.str();
}

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    // Without a further LF, next becomes the text size and ends the loop: "a\nb" gives two lines,
    // "a\n" just one.
    const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    // CR LF ends a line; a CR before it is no text either (a line written back never ends
    // in one, so a CR kept here would be lost in the next read).
    while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    start = next;
  }
  return lines;
}

std::optional<std::string> FindFileAnyCase(const std::string& path) {
  std::error_code error;
  if (fs::is_regular_file(path, error)) return path;
  const fs::path wanted(path);
  // A bare file name has an empty parent path, so the current directory is searched.
  const fs::path directory = wanted.has_parent_path() ? wanted.parent_path() : fs::path(".");
  const std::string name = wanted.filename().string();
  for (fs::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
    if (!EqualNoCase(it->path().filename().string(), name)) continue;
    // A directory with a matching name is passed over and the search goes on.
    if (!fs::is_regular_file(it->path(), error)) continue;
    // A bare name is returned bare, without the "." used for searching.
    return wanted.has_parent_path() ? (directory / it->path().filename()).string()
                                    : it->path().filename().string();
  }
  return std::nullopt;
}

// Only the extension is lowered: "Top" and ".SIM" give "Top.sim".
std::string DerivedName(std::string_view proj_file, std::string_view extension) {
  return std::string(proj_file) + ToLower(extension);
}

}  // namespace drom::wavedoc
