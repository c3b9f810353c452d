// ContainerIndex: containment look-ups grouped by the binary variables a cube holds in full.
#include "fitters/minimizer/unate/container_index.hpp"

#include <algorithm>

namespace drom::cube {
namespace {

// Lists shorter than this are scanned; more groups than kMaxGroups make the look-up no
// cheaper than the scan.
constexpr int kMinIndexed = 32;
constexpr std::size_t kMaxGroups = 16;
constexpr Word kLowParts = 0x55555555u;

// The parts of the binary variables of x that hold both of their parts.
Word full_pairs(Word x) {
  const Word f = x & (x >> 1) & kLowParts;
  return f | (f << 1);
}

// The binary variables of x that hold neither part.
Word empty_pairs(Word x, Word binary) { return ~(x | (x >> 1)) & kLowParts & binary; }

}  // namespace

ContainerIndex::ContainerIndex(const CubeStructure& cs, const SetList& list) : list_(list) {
  if (list_length(list) < kMinIndexed) return;
  // The pairing of parts below needs binary variable v on parts 2v and 2v + 1.
  for (int v = 0; v < cs.num_binary_vars; ++v)
    if (cs.first_part[static_cast<std::size_t>(v)] != 2 * v || cs.part_size[static_cast<std::size_t>(v)] != 2)
      return;
  const int words = set_data_words(list[0]);
  if (set_data_words(cs.binary_mask.data()) < words) return;
  binary_.assign(cs.binary_mask.begin(), cs.binary_mask.begin() + words + 1);
  for (const Word* c : list) {
    if (c == nullptr) break;
    if (set_data_words(c) != words) return;
    std::vector<Word> full(static_cast<std::size_t>(words) + 1, 0);
    for (int w = 1; w <= words; ++w) full[static_cast<std::size_t>(w)] = full_pairs(c[w] & binary_[w]);
    auto group = std::find_if(groups_.begin(), groups_.end(), [&](const Group& g) { return g.full == full; });
    if (group == groups_.end()) {
      if (groups_.size() == kMaxGroups) return;
      groups_.push_back(Group{full, {}});
      group = groups_.end() - 1;
    }
    group->cubes.emplace_back(key(c, group->full), c);
  }
  for (Group& g : groups_) std::sort(g.cubes.begin(), g.cubes.end());
  indexed_ = true;
}

std::uint64_t ContainerIndex::key(const Word* s, const std::vector<Word>& full) const {
  std::uint64_t h = 1469598103934665603ull;
  for (std::size_t w = 1; w < full.size(); ++w) {
    h ^= s[w] & binary_[w] & ~full[w];
    h *= 1099511628211ull;
  }
  return h;
}

bool ContainerIndex::scan(const Word* s) const {
  for (const Word* c : list_)
    if (c != nullptr && set_is_subset(s, c)) return true;
  return false;
}

bool ContainerIndex::AnyContains(const Word* s) const {
  if (!indexed_ || set_data_words(s) != static_cast<int>(binary_.size()) - 1) return scan(s);
  for (std::size_t w = 1; w < binary_.size(); ++w)
    if (empty_pairs(s[w], binary_[w]) != 0) return scan(s);  // inside every cube there
  for (const Group& g : groups_) {
    // Where the group's cubes hold one part, s must hold that one part.
    bool possible = true;
    for (std::size_t w = 1; w < binary_.size() && possible; ++w)
      possible = full_pairs(s[w] & binary_[w] & ~g.full[w]) == 0;
    if (!possible) continue;
    const std::uint64_t k = key(s, g.full);
    for (auto at = std::lower_bound(g.cubes.begin(), g.cubes.end(),
                                    std::make_pair(k, static_cast<const Word*>(nullptr)));
         at != g.cubes.end() && at->first == k; ++at)
      if (set_is_subset(s, at->second)) return true;
  }
  return false;
}

}  // namespace drom::cube
