#pragma once
// Where each build puts its fuses: the sections of the JEDEC fuse numbering and the orders in
// which the fuse map lays out the configuration area and the JEDEC writer prints the product
// terms, UIM rows and global output-enable rows. One constant record per build; the fuse map,
// the JEDEC writer and their tests read it, and nothing else holds these numbers.
#include <span>
#include <string_view>
#include <utility>

namespace drom::cpld {

struct FuseLayout {
  std::string_view chip;  // "QZV7180AS": the JEDEC header's device text
  int fuse_count = 0;     // the QF value

  // Product terms: 96 fuses a row (16 foldback, then 80 UIM inputs), five rows a macrocell.
  // Blocks in the writing order; within a block the macrocells 16 down to 1 (or 1 to 16 when
  // macrocells_ascending); a macrocell whose number has the parity pt_ascending_parity (1 odd,
  // 0 even) writes PT1 to PT5, the other PT5 to PT1.
  std::span<const int> pterm_block_order;
  bool macrocells_ascending = false;
  int pt_ascending_parity = 1;

  // Configuration area: size fuses from config_first; the first half holds
  // config_first_half's blocks, the second half (from config_second) config_second_half's,
  // each in the listed order. Within an 80-fuse run the first bit pair covers macrocells 1 to
  // 16 and the second 16 to 1; mirrored_runs swaps the two directions (and so which macrocell
  // parity takes its pair in order).
  int config_first = 0;
  int config_size = 0;
  int config_second = 0;
  std::span<const int> config_first_half;
  std::span<const int> config_second_half;
  bool mirrored_runs = false;

  // UIM section: from uim_first, the block pairs in order. crossed_line_pairs: line pairs
  // (0,1) .. (38,39), fields line i of a, i+1 of b, i of b, i+1 of a; otherwise line pairs
  // (39,38) .. (1,0), fields line i of a, i of b, i-1 of a, i-1 of b. Candidates are printed
  // from the last to 0 when uim_candidates_descending, else from 0.
  int uim_first = 0;
  std::span<const std::pair<int, int>> uim_block_pairs;
  bool crossed_line_pairs = true;
  bool uim_candidates_descending = false;
  // A routed line's row holds exactly one selection (the row is rebuilt per assignment).
  bool uim_rows_one_hot = false;
  // On an odd UIM line the true input is character 2k+1 and the complemented 2k.
  bool odd_line_literals_swapped = false;

  // Global output enable: six rows from oe_first, lines 1 to 6 (6 to 1 when oe_descending).
  int oe_first = 0;
  bool oe_descending = false;

  int device_config_first = 0;  // 32 fuses: characters 47 down to 16 of the global text
  int jtag_first = 0;           // 4 fuses
  int ues_first = 0;            // 16 fuses
  int reserved_first = 0;
  int reserved_count = 0;  // '0' fuses
};

const FuseLayout& Qzv7180FuseLayout();
const FuseLayout& Qzv7140FuseLayout();
const FuseLayout& Qzv7120FuseLayout();
// The layout of the build with this device number ("7180", "7140", "7120").
const FuseLayout& FuseLayoutOf(std::string_view device_number);

}  // namespace drom::cpld
