#pragma once
// The four recently used files of the File menus, newest first, and the directory of the
// file added last, which starts the File Open dialog.
#include <array>
#include <string>

namespace drom::wavoria {

struct RecentList {
  std::array<std::string, 5> files;  // sMRU: 0 to 3 used, 4 stays empty
  std::string last_pathway;          // with its trailing separator

  // AddMRU: the path becomes the newest entry unless it is the newest already (exact
  // comparison); the others move down one and the fourth drops off. A copy further down
  // stays. The directory is remembered in every case. True when the list changed.
  bool add(const std::string& path);
};

}  // namespace drom::wavoria
