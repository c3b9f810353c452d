// The disk side of the option file: finding it, reading it whole, replacing it.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "ide/shell/option_file.hpp"
#include "ide/shell/shell_helpers.hpp"
#include "platform/atomic_output.hpp"

namespace drom::ide {
namespace fs = std::filesystem;

std::string option_file_path(const std::string& directory) {
  std::error_code ec;
  for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (to_upper(name) == kOptionFileName) return (fs::path(directory) / name).string();
  }
  return (fs::path(directory) / std::string(kOptionFileName)).string();
}

OptionFileContent load_option_file(const std::string& directory, bool& invalid) {
  invalid = false;
  const std::string path = option_file_path(directory);
  std::error_code ec;
  if (!fs::exists(path, ec)) return default_option_content();
  // Only a regular file is read: a directory or a device in its place is no option file.
  std::optional<OptionFileContent> content;
  if (fs::is_regular_file(path, ec)) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.is_open() && !in.bad()) content = read_option_file(bytes);
  }
  if (!content) {
    invalid = true;
    return default_option_content();
  }
  return *content;
}

bool save_option_file(const std::string& directory, const OptionFileContent& content) {
  const std::optional<std::string> bytes = write_option_file(content);
  if (!bytes) return false;
  std::error_code ec;
  fs::create_directories(directory, ec);
  return platform::save_file(option_file_path(directory), *bytes) == 0;
}

}  // namespace drom::ide
