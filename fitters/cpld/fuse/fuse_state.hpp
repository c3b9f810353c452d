#pragma once
// The fuse image of one run and the fuse map's own state. Every fuse is one character: '0'
// programmed (connected, selected), '1' intact. The JEDEC writer prints the image as it is.
#include <array>
#include <string>
#include <vector>

namespace drom::cpld {

struct FuseArray {
  // Per macrocell k (1-based) and product term s (0..4), index (k - 1) * 5 + s: the input row
  // (two characters per UIM line of the block: true, complemented) and the foldback row (one
  // character per macrocell of the block).
  std::vector<std::string> pterm_rows;
  std::vector<std::string> foldback_rows;
  // Per macrocell (index k - 1): its 24 configuration bits, character n = bit Sn.
  std::vector<std::string> mc_configs;
  // Per block and UIM line, index (block - 1) * 40 + line: one character per candidate.
  std::vector<std::string> uim_rows;
  // The six global output-enable rows, one character per candidate.
  std::array<std::string, 6> oe_rows;
  // 0-15 the user signature, 16-47 the device configuration bits, 48 the JTAG bit.
  std::string global_config;
  // The configuration area in fuse order (position p is fuse config_first + p).
  std::string config_area;
};

struct FuseState {
  FuseArray fuses;
  bool created = false;
  // The polarity each global line reads its pin in: 0 no user yet, 1 true, -1 inverted;
  // global clock lines 1-3 (0-2), the global clear (3), global OE lines 1-6 (4-9). A line
  // has one inversion bit, so its first user fixes it and a user of the other polarity
  // needs another line or a product term. Reset by each fuse map.
  std::array<int, 10> line_polarity{};
  // The clock pin each global clock line selects (1, 2 or 3) and the signal it carries
  // ("" for a line no register uses). Reset by each fuse map.
  std::array<int, 3> clock_line_pin{1, 2, 3};
  std::array<std::string, 3> clock_line_signal;
};

}  // namespace drom::cpld
