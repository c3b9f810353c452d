// The fuse layouts of the three builds.
#include <array>
#include <utility>

#include "fitters/cpld/devices/fuse_layout.hpp"

namespace drom::cpld {
namespace {

// Fills one constant FuseLayout record per build and hands it out by reference. Each Make function
// sets its build's section starts, block orders and flags; a field it leaves out keeps the
// struct's default. The getters hold the result in a function-local static, built on the first
// call. The records hold only spans of the block orders, so these arrays sit at namespace scope
// and must outlive them.
constexpr std::array<int, 8> k7180PtBlocks{1, 2, 3, 4, 8, 7, 6, 5};
constexpr std::array<int, 4> k7180ConfigFirst{1, 2, 3, 4};
constexpr std::array<int, 4> k7180ConfigSecond{8, 7, 6, 5};
constexpr std::array<std::pair<int, int>, 4> k7180UimPairs{{{1, 8}, {2, 7}, {3, 6}, {4, 5}}};

constexpr std::array<int, 4> k7140PtBlocks{1, 2, 4, 3};
constexpr std::array<int, 2> k7140ConfigFirst{1, 2};
constexpr std::array<int, 2> k7140ConfigSecond{4, 3};
constexpr std::array<std::pair<int, int>, 2> k7140UimPairs{{{1, 4}, {2, 3}}};

constexpr std::array<int, 2> k7120PtBlocks{1, 2};
constexpr std::array<int, 1> k7120ConfigFirst{1};
constexpr std::array<int, 1> k7120ConfigSecond{2};
constexpr std::array<std::pair<int, int>, 1> k7120UimPairs{{{1, 2}}};

FuseLayout Make7180() {
  FuseLayout l;
  l.chip = "QZV7180AS";
  l.fuse_count = 74136;
  l.pterm_block_order = k7180PtBlocks;
  // The product terms fill fuses 0 to 61439: 128 macrocells x 5 rows x 96 fuses = 61440. The
  // sections follow one another without a gap, so resizing one moves each later start.
  l.config_first = 61440;
  l.config_size = 3840;
  l.config_second = 63360;
  l.config_first_half = k7180ConfigFirst;
  l.config_second_half = k7180ConfigSecond;
  l.uim_first = 65280;
  l.uim_block_pairs = k7180UimPairs;
  l.crossed_line_pairs = true;
  l.uim_candidates_descending = true;
  // The UIM section before it takes 8 blocks x 40 lines x 27 candidates = 8640 fuses: 65280 + 8640
  // = 73920.
  l.oe_first = 73920;
  l.device_config_first = 74082;
  l.jtag_first = 74114;
  l.ues_first = 74118;
  l.reserved_first = 74134;
  l.reserved_count = 2;
  return l;
}

FuseLayout Make7140() {
  FuseLayout l;
  l.chip = "QZV7140AS";
  l.fuse_count = 34192;
  l.pterm_block_order = k7140PtBlocks;
  l.config_first = 30720;
  l.config_size = 1920;
  l.config_second = 31680;
  l.config_first_half = k7140ConfigFirst;
  l.config_second_half = k7140ConfigSecond;
  l.mirrored_runs = true;
  l.uim_first = 32640;
  l.uim_block_pairs = k7140UimPairs;
  l.crossed_line_pairs = true;
  l.uim_rows_one_hot = true;
  l.oe_first = 34080;
  // Six output-enable rows of 9 candidates take 54 fuses: 34080 + 54 = 34134.
  l.device_config_first = 34134;
  l.jtag_first = 34166;
  l.ues_first = 34170;
  l.reserved_first = 34186;
  l.reserved_count = 6;
  return l;
}

FuseLayout Make7120() {
  FuseLayout l;
  l.chip = "QZV7120AS";
  l.fuse_count = 16808;
  l.pterm_block_order = k7120PtBlocks;
  l.macrocells_ascending = true;
  // Parity 0 lets the even macrocells write PT1 to PT5, so macrocell 1, the first in ascending
  // order, writes PT5 to PT1.
  l.pt_ascending_parity = 0;
  l.config_first = 15360;
  l.config_size = 960;
  l.config_second = 15840;
  l.config_first_half = k7120ConfigFirst;
  l.config_second_half = k7120ConfigSecond;
  l.mirrored_runs = true;
  l.uim_first = 16320;
  l.uim_block_pairs = k7120UimPairs;
  l.crossed_line_pairs = false;
  l.uim_rows_one_hot = true;
  l.odd_line_literals_swapped = true;
  l.oe_first = 16720;
  l.oe_descending = true;
  l.device_config_first = 16750;
  l.jtag_first = 16782;
  l.ues_first = 16786;
  // The reserved fuses close the count: 16802 + 6 = 16808, the QF value.
  l.reserved_first = 16802;
  l.reserved_count = 6;
  return l;
}

}  // namespace

const FuseLayout& Qzv7180FuseLayout() {
  static const FuseLayout layout = Make7180();
  return layout;
}

const FuseLayout& Qzv7140FuseLayout() {
  static const FuseLayout layout = Make7140();
  return layout;
}

const FuseLayout& Qzv7120FuseLayout() {
  static const FuseLayout layout = Make7120();
  return layout;
}

// Any text other than "7140" or "7120", an empty one included, gets the 7180 layout.
const FuseLayout& FuseLayoutOf(std::string_view device_number) {
  if (device_number == "7140") return Qzv7140FuseLayout();
  if (device_number == "7120") return Qzv7120FuseLayout();
  return Qzv7180FuseLayout();
}

}  // namespace drom::cpld
