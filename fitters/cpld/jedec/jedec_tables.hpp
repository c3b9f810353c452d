#pragma once
// The tables the JEDEC writer derives from a build's fuse layout: the product-term rows in
// writing order and the first fuse of every macrocell's rows (PTermStartTable), the notes
// that name the configuration bits of the configuration area's L fields (SBitNoteTable), and
// the test vectors' pin masks of the packages.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fitters/cpld/devices/fuse_layout.hpp"
#include "fitters/cpld/uim/uim_route.hpp"  // kUimLinesPerBlock, kGlobalOeLines

namespace drom::cpld {

inline constexpr int kPTermRowFuses = 96;  // 16 foldback, then 80 UIM inputs
inline constexpr int kFoldbackFuses = 16;
inline constexpr int kPTermInputFuses = 80;
inline constexpr int kTermsPerMacrocell = 5;
inline constexpr int kMacrocellsPerBlock = 16;
inline constexpr int kConfigRunFuses = 80;
inline constexpr int kMcConfigBits = 24;

// The configuration bits of the six groups of the configuration area, in area order.
inline constexpr int kConfigBitGroups[6][4] = {{16, 12, 14, 11}, {9, 6, 13, 10}, {20, 18, 8, 21},
                                               {7, 19, 22, 5},   {23, 4, 3, 15}, {0, 1, 17, 2}};

// Blocks and macrocells of the build; UIM candidates of a line (from the UIM section's size).
int LayoutBlockCount(const FuseLayout& layout);
int LayoutMacrocellCount(const FuseLayout& layout);
int LayoutUimCandidates(const FuseLayout& layout);

// One product-term row: macrocell 1.., term 1..5.
struct PTermRow {
  int macrocell = 0;
  int term = 0;
};
// Every product-term row in the order the file writes them (row n starts at fuse n * 96).
std::vector<PTermRow> PTermRowOrder(const FuseLayout& layout);
// The first fuse of macrocell m's rows at index m - 1.
std::vector<int> PTermStartTable(const FuseLayout& layout);

// The note of each L field of the configuration area that holds two configuration bits,
// by the field's first fuse: "  NOTE S16,S12 of block A * \n".
std::map<int, std::string> SBitNoteTable(const FuseLayout& layout);

// The vector pin mask of a package ('N' on the supply pins, 'X' elsewhere; the name compared
// without regard to case), or none for a package without one.
std::optional<std::string> VectorPinMask(std::string_view package);

}  // namespace drom::cpld
