#pragma once
// The McSite table of the current package: one record per macrocell (16 a block) then one
// per dedicated input ("OE2", "GCLK", "GCLR", "OE1" in that order), the lookups by site
// number (below 300 a package pin, 300 + k macrocell k, 600 + k the buried node of
// macrocell k) and what a free site offers a sum.
#include <string>
#include <string_view>
#include <vector>

#include "fitters/kit/core/fitter_data.hpp"

namespace drom::cpld {

struct CpldRun;

// The empty name of a McSite text field.
inline constexpr std::string_view kNone = "--";
inline bool IsNone(const std::string& field) { return field == kNone; }

// The run's site table (the kit's host holds it, so the kit's writers read the same one).
std::vector<fitkit::McSite>& Sites(CpldRun& run);
// The sites of block b (1-based): 16 macrocells, in macrocell order.
int BlockFirstSite(CpldRun& run, int block);  // index into Sites() of the block's first macrocell
int McsPerBlock(CpldRun& run);

// Builds the table for the package (a name no package of the build has gives macrocells
// without pins): macrocells, the four dedicated inputs, the JTAG and power-down
// reservations of the run's settings.
void McTableCreate(CpldRun& run, std::string_view package);

// For a site number: the site (dedicated inputs included), its block (0 none) and its
// macrocell number (0 none). A pin number gives the site whose pin it is.
fitkit::McSite* SiteByNumber(CpldRun& run, int number);
int BlockOfNumber(CpldRun& run, int number);
int McOfNumber(CpldRun& run, int number);

// The pin of a dedicated function: kinds 4, 8 and 11 with index 0, kinds 9 and 12 with
// index 1, the others index 2.
int DedicatedPin(CpldRun& run, int kind);

// Product terms a free site offers a sum: 0 when it holds an equation, a cascade target or
// a buried node; 4 when its foldback term is taken; else 5.
int SiteSumCapacity(const fitkit::McSite& site);

// "A" for block 1 to "H" for block 8; "X" outside.
std::string BlockLetter(int block);

}  // namespace drom::cpld
