#include "waveform/frame/recent_list.hpp"

namespace drom::wavoria {

bool RecentList::add(const std::string& path) {
  // The directory: up to and including the last separator at or after the second
  // character; the path's first character when there is none.
  const std::size_t last = path.size() > 1 ? path.find_last_of("/\\") : std::string::npos;
  if (last != std::string::npos && last >= 1) {
    last_pathway = path.substr(0, last + 1);
  } else {
    last_pathway = path.substr(0, 1);
  }
  if (files[0] == path) return false;
  for (int j = 3; j > 0; --j) files[static_cast<std::size_t>(j)] = files[static_cast<std::size_t>(j - 1)];
  files[0] = path;
  return true;
}

}  // namespace drom::wavoria
