#pragma once
// Test support: where the fuses of the QZV7180, QZV7140 and QZV7120 sit in their JEDEC
// files, computed from the layout rules of the fuse map and the JEDEC file alone (never from
// the fitter's layout records or its writer), for the fuse decoder (fuse_decoder.hpp).
//
// - Product-term rows: 96 fuses, 16 foldback columns (column i: the foldback of the block's
//   macrocell i+1) then 80 input columns (UIM line k: 2k true, 2k+1 complemented; on the
//   QZV7120 an odd line k has 2k+1 true and 2k complemented).
//   QZV7180: blocks written 1, 2, 3, 4, 8, 7, 6, 5, macrocells 16 down to 1, PT1..PT5 for
//   an odd macrocell and PT5..PT1 for an even one. QZV7140: blocks 1, 2, 4, 3, otherwise
//   the same. QZV7120: macrocells 1 to 32 ascending, PT1..PT5 for an even macrocell and
//   PT5..PT1 for an odd one.
// - Configuration area (after the rows): two halves (QZV7180 blocks 1-4 then 8, 7, 6, 5;
//   QZV7140 1, 2 then 4, 3; QZV7120 A then B), each six groups of four bits (S16 S12 S14
//   S11, S9 S6 S13 S10, S20 S18 S8 S21, S7 S19 S22 S5, S23 S4 S3 S15, S0 S1 S17 S2), and per
//   group per block 80 fuses: 16 unused, 32 for the first bit pair, 32 for the second pair.
//   QZV7180: first pair over macrocells 1..16 (odd b1 b2, even b2 b1), second pair over
//   16..1 (even b3 b4, odd b4 b3). QZV7140 and QZV7120: first pair over 16..1 (even b1 b2,
//   odd b2 b1), second pair over 1..16 (odd b3 b4, even b4 b3).
// - UIM rows: block pairs of four L fields per line pair (QZV7180 and QZV7140: line i of a,
//   i+1 of b, i of b, i+1 of a for i = 0, 2, ..; QZV7120: line i of A, i of B, i-1 of A,
//   i-1 of B for i = 39, 37, ..). The QZV7180 prints candidates 26 down to 0, the others 0
//   up.
// - Global OE rows (candidates in order; the QZV7120 writes line 6 first), then the device
//   configuration bits: characters 47 down to 16 of the global configuration text.
#include <array>
#include <string_view>

namespace drom::cpld::fuse_decoder {

struct BuildFuses {
  std::string_view number;  // "7180", "7140", "7120"
  int blocks;
  int candidates;
  int config_start;
  int uim_start;
  int oe_start;
  int device_config_start;
  int fuse_count;
};

inline constexpr std::array<BuildFuses, 3> kBuilds = {{
    {"7180", 8, 27, 61440, 65280, 73920, 74082, 74136},
    {"7140", 4, 9, 30720, 32640, 34080, 34134, 34192},
    {"7120", 2, 5, 15360, 16320, 16720, 16750, 16808},
}};

inline const BuildFuses* BuildOf(std::string_view number) {
  for (const BuildFuses& b : kBuilds)
    if (b.number == number) return &b;
  return nullptr;
}

// The first fuse of product term t (1-5) of macrocell m (1-based over the chip).
inline int PTermRowFuse(const BuildFuses& b, int m, int t) {
  const int block = (m - 1) / 16 + 1, j = (m - 1) % 16 + 1;
  int start = 0;
  bool first_pt1 = j % 2 == 1;
  if (b.number == "7120") {
    start = (m - 1) * 480;
    first_pt1 = j % 2 == 0;
  } else {
    static constexpr int kOrder7180[] = {0, 1, 2, 3, 7, 6, 5, 4};  // place of block 1..8
    static constexpr int kOrder7140[] = {0, 1, 3, 2};
    const int place = b.number == "7180" ? kOrder7180[block - 1] : kOrder7140[block - 1];
    start = place * 7680 + (16 - j) * 480;
  }
  return start + (first_pt1 ? t - 1 : 5 - t) * 96;
}

// The input column of UIM line k in a product-term row (after the 16 foldback columns).
inline int InputColumn(const BuildFuses& b, int line, bool complemented) {
  const bool swapped = b.number == "7120" && line % 2 == 1;
  return 16 + 2 * line + ((complemented != swapped) ? 1 : 0);
}

// The fuse of configuration bit S`bit` of macrocell m.
inline int ConfigFuse(const BuildFuses& b, int m, int bit) {
  static constexpr int kGroups[6][4] = {{16, 12, 14, 11}, {9, 6, 13, 10}, {20, 18, 8, 21},
                                        {7, 19, 22, 5},   {23, 4, 3, 15}, {0, 1, 17, 2}};
  const int block = (m - 1) / 16 + 1, j = (m - 1) % 16 + 1;
  const int per_half = b.blocks / 2;
  const bool second = block > per_half;
  // Place of the block in its half: ascending in the first half, descending in the second.
  const int place = second ? b.blocks - block : block - 1;
  int group = 0, pos = 0;
  for (group = 0; group < 6; ++group) {
    pos = 0;
    while (pos < 4 && kGroups[group][pos] != bit) ++pos;
    if (pos < 4) break;
  }
  const bool ascending_first = b.number == "7180";
  const bool first_pair = pos < 2;
  const bool ascending = first_pair == ascending_first;
  const int slot = ascending ? j - 1 : 16 - j;  // the macrocell's place in its 32-fuse run
  // Which macrocells give the pair in its written order: odd ones on an ascending run,
  // even ones on a descending run.
  const bool in_order = ascending ? j % 2 == 1 : j % 2 == 0;
  const int within = (pos % 2 == 0) == in_order ? 0 : 1;
  const int half_size = 6 * per_half * 80;
  return b.config_start + (second ? half_size : 0) + group * per_half * 80 + place * 80 + 16 +
         (first_pair ? 0 : 32) + 2 * slot + within;
}

// The fuse that selects candidate c of UIM line `line` of block `block` (1-based).
inline int UimFuse(const BuildFuses& b, int block, int line, int c) {
  const int fields = b.candidates;
  if (b.number == "7120") {
    const int top = line % 2 == 1 ? line : line + 1;  // the odd line of the pair
    const int pair = (39 - top) / 2;
    const int field = (line == top ? 0 : 2) + (block == 1 ? 0 : 1);
    return b.uim_start + pair * 4 * fields + field * fields + c;
  }
  const int pairs = b.blocks / 2;
  const int first = block <= pairs ? block : b.blocks + 1 - block;  // the pair's first block
  const bool is_a = block == first;
  const int pair_size = 40 * 2 * fields;
  const int i = line - line % 2;
  const bool odd = line % 2 == 1;
  const int field = !odd ? (is_a ? 0 : 2) : (is_a ? 3 : 1);
  const int place = b.number == "7180" ? fields - 1 - c : c;
  return b.uim_start + (first - 1) * pair_size + (i / 2) * 4 * fields + field * fields + place;
}

// The fuse that selects candidate c of global OE line `line` (1-6).
inline int OeFuse(const BuildFuses& b, int line, int c) {
  const int row = b.number == "7120" ? 6 - line : line - 1;
  return b.oe_start + row * b.candidates + c;
}

// The fuse of character `c` (16-47) of the global configuration text.
inline int GlobalFuse(const BuildFuses& b, int c) { return b.device_config_start + 47 - c; }

}  // namespace drom::cpld::fuse_decoder
