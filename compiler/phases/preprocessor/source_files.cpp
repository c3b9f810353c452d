/*
 * Turns a file name as a source writes it into a path that exists on this disk, and reads the text
 * behind it. DiskFiles::read joins the name to its base directory, has resolve_path find the real
 * spelling, then passes that path to read_text_file. A failure at either step comes back as
 * nullopt, so the caller reports it.
 */
#include "compiler/phases/preprocessor/source_files.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "platform/regular_file.hpp"

namespace drom::preprocessor {
namespace {

namespace fs = std::filesystem;

bool same_ignoring_case(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // The casts matter: std::tolower is undefined for a negative char other than EOF, and
           // bytes above 127 can be negative.
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

std::string resolve_path(const std::string& path) {
  if (path.empty()) return {};
  std::string p = path;
  std::replace(p.begin(), p.end(), '\\', '/');
  std::error_code ec;
  if (fs::is_regular_file(p, ec)) return p;

  // Walk the parts, matching each one without regard to case where needed.
  fs::path input(p);
  fs::path current = input.is_absolute() ? input.root_path() : fs::path(".");
  // Two paths advance together: current starts at "." so that there is a directory to list, while
  // built starts empty so that the result has no "./" in front. For "Inc\DEFS.PLD" with
  // inc/defs.pld on disk, the result is "inc/defs.pld".
  fs::path built = input.is_absolute() ? input.root_path() : fs::path();
  for (const fs::path& part : input.relative_path()) {
    std::string name = part.string();
    if (name.empty() || name == ".") continue;
    fs::path next = current / part;
    if (name != ".." && !fs::exists(next, ec)) {
      bool found = false;
      // Listing order is unspecified, so if two entries differ only in case, either may be taken.
      // A directory that cannot be listed gives no entries and so no match.
      for (const auto& entry : fs::directory_iterator(current, ec)) {
        if (same_ignoring_case(entry.path().filename().string(), name)) {
          next = entry.path();
          name = entry.path().filename().string();
          found = true;
          break;
        }
      }
      if (!found) return {};
    }
    current = next;
    built /= name;
  }
  if (!fs::is_regular_file(current, ec)) return {};
  return built.string();
}

std::optional<std::string> read_text_file(const std::string& path) {
  // Only a regular file is read: a device such as /dev/zero would never end, a named pipe
  // would block the open, a directory has no text.
  const std::optional<std::string> bytes = platform::read_regular_file(path);
  if (!bytes) return std::nullopt;
  const std::string& raw = *bytes;
  std::string text;
  text.reserve(raw.size());
  for (std::size_t i = 0; i < raw.size(); ++i) {
    // Drops a carriage return only directly before a line feed; a lone one stays in the text.
    if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') continue;
    text += raw[i];
  }
  return text;
}

std::optional<std::string> DiskFiles::read(const std::string& name, const std::string& base_dir,
                                           std::string& found) {
  std::string wanted = name;
  std::replace(wanted.begin(), wanted.end(), '\\', '/');
  // The base directory applies to relative names only; one that starts with a slash is used as it
  // stands.
  if (!base_dir.empty() && !wanted.empty() && wanted[0] != '/') {
    std::string dir = base_dir;
    std::replace(dir.begin(), dir.end(), '\\', '/');
    wanted = dir.back() == '/' ? dir + wanted : dir + "/" + wanted;
  }
  found = resolve_path(wanted);
  if (found.empty()) return std::nullopt;
  return read_text_file(found);
}

}  // namespace drom::preprocessor
