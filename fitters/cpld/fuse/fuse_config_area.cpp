// The configuration area: the macrocells' configuration bits in fuse order. Two halves of
// blocks; in each half six groups of four bits, and for each group one run of 80 fuses per
// block: 16 unused fuses, the group's first bit pair over the block's 16 macrocells, then
// its second pair over them in the other direction. A pair's two fuses of a macrocell come
// in order for the macrocell parity that leads the run, swapped for the other.
#include <algorithm>
#include <array>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/fuse/fuse_steps.hpp"

namespace drom::cpld {

namespace {

constexpr int kFuseAreaMcs = 16;  // macrocells of a block
constexpr int kFuseAreaRun = 80;
constexpr std::array<std::array<int, 4>, 6> kFuseAreaGroups{
    {{16, 12, 14, 11}, {9, 6, 13, 10}, {20, 18, 8, 21}, {7, 19, 22, 5}, {23, 4, 3, 15}, {0, 1, 17, 2}}};

// Offset of macrocell mc's pair within a 32-fuse pair field, and whether its two bits are
// written in order.
int FuseAreaPairOffset(bool ascending, int mc, bool& in_order) {
  // The macrocell that leads an ascending field is odd (1), a descending one even (16).
  in_order = ascending ? mc % 2 == 1 : mc % 2 == 0;
  return ascending ? 2 * (mc - 1) : 2 * (kFuseAreaMcs - mc);
}

}  // namespace

int FuseConfigAreaPosition(const FuseLayout& layout, int block, int mc, int bit) {
  if (mc < 1 || mc > kFuseAreaMcs) return -1;
  const auto place = [&](std::span<const int> half, int base) -> int {
    const auto found = std::find(half.begin(), half.end(), block);
    if (found == half.end()) return -1;
    const int index = static_cast<int>(found - half.begin());
    const int blocks = static_cast<int>(half.size());
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 4; ++b) {
        if (kFuseAreaGroups[static_cast<std::size_t>(g)][static_cast<std::size_t>(b)] != bit) continue;
        const int run = base + (g * blocks + index) * kFuseAreaRun;
        const bool first_pair = b < 2;
        const bool ascending = first_pair != layout.mirrored_runs;
        bool in_order = true;
        const int offset = FuseAreaPairOffset(ascending, mc, in_order);
        const int second = (b % 2 == 1) == in_order ? 1 : 0;
        return run + (first_pair ? 16 : 48) + offset + second;
      }
    return -1;
  };
  const int first = place(layout.config_first_half, 0);
  return first >= 0 ? first : place(layout.config_second_half, layout.config_second - layout.config_first);
}

void FuseMcConfigArea(CpldRun& run, const FuseLayout& layout) {
  FuseArray& image = run.fuse.fuses;
  image.config_area.assign(static_cast<std::size_t>(std::max(layout.config_size, 0)), '1');
  const int mcs = static_cast<int>(image.mc_configs.size());
  for (int k = 1; k <= mcs; ++k) {
    const std::string& config = image.mc_configs[static_cast<std::size_t>(k - 1)];
    const int block = (k - 1) / kFuseAreaMcs + 1;
    const int mc = (k - 1) % kFuseAreaMcs + 1;
    for (int bit = 0; bit < kConfigBits && bit < static_cast<int>(config.size()); ++bit) {
      const int position = FuseConfigAreaPosition(layout, block, mc, bit);
      if (position >= 0 && position < static_cast<int>(image.config_area.size()))
        image.config_area[static_cast<std::size_t>(position)] = config[static_cast<std::size_t>(bit)];
    }
  }
}

}  // namespace drom::cpld
