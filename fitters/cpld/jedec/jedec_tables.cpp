// The product-term order, the S-bit notes and the sizes the JEDEC writer reads off a layout.
#include "fitters/cpld/jedec/jedec_tables.hpp"

#include <cstdio>

namespace drom::cpld {

int LayoutBlockCount(const FuseLayout& layout) { return static_cast<int>(layout.pterm_block_order.size()); }

int LayoutMacrocellCount(const FuseLayout& layout) { return LayoutBlockCount(layout) * kMacrocellsPerBlock; }

// The UIM section runs from uim_first up to oe_first and is shared equally by all lines. A layout
// without blocks gives 0 instead of a division by zero.
int LayoutUimCandidates(const FuseLayout& layout) {
  const int lines = LayoutBlockCount(layout) * kUimLinesPerBlock;
  return lines == 0 ? 0 : (layout.oe_first - layout.uim_first) / lines;
}

std::vector<PTermRow> PTermRowOrder(const FuseLayout& layout) {
  std::vector<PTermRow> rows;
  for (const int block : layout.pterm_block_order) {
    for (int i = 0; i < kMacrocellsPerBlock; ++i) {
      const int number = layout.macrocells_ascending ? i + 1 : kMacrocellsPerBlock - i;
      // With descending macrocells, block 2 starts at macrocell 32 and ends at 17.
      const int macrocell = (block - 1) * kMacrocellsPerBlock + number;
      // With a parity of 1 the odd macrocells list terms 1 to 5 and the even ones 5 to 1.
      const bool ascending = macrocell % 2 == layout.pt_ascending_parity;
      for (int t = 0; t < kTermsPerMacrocell; ++t)
        rows.push_back({macrocell, ascending ? t + 1 : kTermsPerMacrocell - t});
    }
  }
  return rows;
}

std::vector<int> PTermStartTable(const FuseLayout& layout) {
  std::vector<int> starts(static_cast<std::size_t>(LayoutMacrocellCount(layout)), -1);
  const std::vector<PTermRow> rows = PTermRowOrder(layout);
  // The five rows of a macrocell stand together, so every fifth row opens a new one: row 5 starts
  // at fuse 480.
  for (std::size_t n = 0; n < rows.size(); n += kTermsPerMacrocell)
    starts[static_cast<std::size_t>(rows[n].macrocell - 1)] = static_cast<int>(n) * kPTermRowFuses;
  return starts;
}

std::map<int, std::string> SBitNoteTable(const FuseLayout& layout) {
  std::map<int, std::string> notes;
  // Each group goes through all blocks of the half before the next group begins. The keys, 16 and
  // 48 into each run of 80, are where JedWriteConfigArea starts its two 32-fuse fields. For block
  // A in the first group they name S16,S12 and then S14,S11.
  const auto half = [&](int first, std::span<const int> blocks) {
    int run = first;
    for (const auto& group : kConfigBitGroups) {
      for (const int block : blocks) {
        const char letter = static_cast<char>('A' + block - 1);
        for (const int pair : {0, 2}) {
          char note[64];
          std::snprintf(note, sizeof note, "  NOTE S%-2d,S%-2d of block %c * \n", group[pair],
                        group[pair + 1], letter);
          notes[run + (pair == 0 ? 16 : 48)] = note;
        }
        run += kConfigRunFuses;
      }
    }
  };
  half(layout.config_first, layout.config_first_half);
  half(layout.config_second, layout.config_second_half);
  return notes;
}

}  // namespace drom::cpld
