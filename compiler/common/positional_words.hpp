#pragma once
// The positional words of a kernel's command line (the compiler's and the simulator's
// agree): with option u the first names the device library, then an optional device and
// the source; without u an optional device and the source. A device word is given when
// there is one word more than the source (and library) need.
#include <vector>

namespace drom::common {

// Indices into argv; -1 for a word that is not given.
struct PositionalWords {
  int library = -1;
  int device = -1;
  int source = -1;
};

// False when there are too few words for the source (and library).
inline bool split_positional_words(const std::vector<int>& positions, bool use_library,
                                   PositionalWords& words) {
  std::size_t next = 0;
  if (use_library) {
    if (positions.size() < 2) return false;
    words.library = positions[next++];
  } else if (positions.empty()) {
    return false;
  }
  if (positions.size() - next >= 2) words.device = positions[next++];
  words.source = positions[next];
  return true;
}

}  // namespace drom::common
