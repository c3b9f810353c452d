#include "ide/shell/recent_files.hpp"

#include <algorithm>

#include "ide/shell/shell_helpers.hpp"

namespace drom::ide {

void add_recent_file(RecentFiles& files, std::string& last_dir, const std::string& file) {
  last_dir = get_path_dir(file);
  auto same = std::find(files.begin(), files.end(), file);
  // Remove the old place (the entries below move up), then make room at the top.
  if (same != files.end()) std::rotate(same, same + 1, files.end());
  std::rotate(files.rbegin(), files.rbegin() + 1, files.rend());
  files[0] = file;
}

}  // namespace drom::ide
