#pragma once
// The steps of the fuse map (fuse_map.hpp), each usable on its own: the image and its
// presets, the used sites, product-term slots and inputs, sums, XOR forms, register
// controls and global clock lines, the assignment of one site, the configuration bits and
// their area, the UIM and global OE rows, the device configuration bits and the signature.
//
// Two choices where the device must compute the design:
// - A foldback column of a product-term row connects the inverted product term (PT1) of
//   that macrocell, as the device feeds it back. A foldback node's equation is that
//   product, so a literal of the node read complemented programs the column; a literal read
//   true cannot come from the column and, unless a UIM line of the block carries the
//   signal, fails as not routed (502) instead of programming the wrong polarity.
// - A used macrocell without a pin signal (a cascade follower, a buried node, a foldback
//   only) gets output-enable code 18: its pin, when it has one, is never driven (S0-S2 =
//   0 0 0, S17 = 0).
#include <string>
#include <string_view>
#include <vector>

#include "fitters/cpld/devices/fuse_layout.hpp"
#include "fitters/kit/core/fitter_data.hpp"
#include "fitters/kit/core/list.hpp"
#include "fitters/kit/fct/fct.hpp"

namespace drom::cpld {

struct CpldRun;

// Product-term use codes.
inline constexpr int kUseSum = 1, kUseFoldback = 2, kUseClock = 3, kUseReset = 4, kUseSet = 5, kUseOe = 6,
                     kUseClockEnable = 7, kUseXorInput = 19, kUseBuried = 24;
// Clock, reset and OE codes.
inline constexpr int kCodeGlobalClear = 4, kCodeClockLine1 = 8, kCodeOeLine1 = 11, kCodeConst1 = 17,
                     kCodeConst0 = 18;
inline constexpr int kConfigBits = 24;
inline constexpr std::string_view kDefaultMcConfig = "000111000000000101100110";
inline constexpr std::string_view kMcConfigBase = "111111100000000101100110";

// What the steps of one fuse map share.
struct FuseMapContext {
  CpldRun& run;
  const fitkit::Fct& fct;
  const FuseLayout& layout;
  fitkit::List<const fitkit::McSite*> global_sites;  // GlobalSitesBuild
  // A control of the gate being resolved whose global line serves the other polarity, or a
  // clock on a global clock pin that no line was left for, so that it took a product term:
  // named in the report and on the console when the gate's controls then do not fit its
  // product terms.
  std::string line_conflict = {};
  int line_conflict_use = 0;  // the control's use (kUseClock ...)
};

// Sets character `index` of `row` to '0'. An index the row does not have writes nothing: it
// reports an internal error and gives false.
bool FuseProgram(CpldRun& run, std::string& row, int index, std::string_view what);

// The image with its presets, sized for the run's device and layout.
void FuseMapCreate(CpldRun& run, const FuseLayout& layout);

// A site is used when its pin signal, cascade target, buried node or foldback ("NA" does not
// count) is set.
bool FuseSiteUnused(const fitkit::McSite& site);
bool FuseFoldbackUsed(const fitkit::McSite& site);
// The used sites of a block (1-based), in table order; for blocks 1 to count, the non-empty
// lists.
fitkit::List<fitkit::McSite*> BlockMcsOfBlock(CpldRun& run, int block);
std::vector<fitkit::List<fitkit::McSite*>> BlockGroupsBuild(CpldRun& run);
// Sites with a pin signal on a global clock, global clear or output-enable pin.
fitkit::List<const fitkit::McSite*> GlobalSitesBuild(CpldRun& run);

// The first free slot (0-4) of the site accepting the use, now taken by it; -1 with
// "ERROR : Pterm can not be set" when none is left.
int FusePTermSlot(CpldRun& run, fitkit::McSite& site, int use);
// The character of a product-term row for a literal on UIM line `line`.
int FuseLiteralColumn(const FuseLayout& layout, int line, bool complemented);
// Programs the inputs of one product term (slot 0-4) of the site from the node.
bool FusePTermInputs(FuseMapContext& ctx, const fitkit::FctTree* node, int slot, fitkit::McSite& site,
                     bool complemented = false);
// A sum over the site's cascade chain (use 1 terms) or one product term of the use.
bool FuseSumTerms(FuseMapContext& ctx, const fitkit::FctTree* tree, int use, fitkit::McSite& site);
// The XOR and XNOR forms of an equation on the xor list.
bool FuseXorTerms(FuseMapContext& ctx, const fitkit::SingleFct& eq, fitkit::McSite& site);

// The five controls of a register gate: clock, reset, set, clock enable, output enable.
bool FuseGateControls(FuseMapContext& ctx, fitkit::McSite& site, const fitkit::Gate& gate);

// Global lines. Indexes of FuseState::line_polarity: clock lines 1-3 at 0-2, the clear at
// 3, OE lines 1-6 at 4-9.
inline constexpr int kLineClear = 3, kLineOe1 = 4;
// Gives the global lines the polarities the pin assignment planned for them
// (run.place.global_lines): each clock signal's own line to its true polarity when the
// lines serve that, else to the inverted one, and its other polarity to the first free
// line; the clear and each OE line to their signal's polarity. Unplanned lines start free.
void FuseGlobalLinesPlan(FuseMapContext& ctx);
// The line reads its pin in that polarity: true when it already did or had no user (it now
// has), false when it serves the other polarity.
bool FuseClaimLine(CpldRun& run, int line, bool inverted);
// The global clock line code (8-10) for a clock on a global clock pin read in that
// polarity (`inverted` turns the gate's edge): the line that carries it, else a free line;
// 0 when the signal is on no global clock pin or no line is left for it.
int FuseClockLine(FuseMapContext& ctx, const fitkit::Gate& gate, std::string_view signal, bool inverted);
// The number of clock lines (0-3) that carry the signal, in either polarity.
int FuseClockLineCount(CpldRun& run, std::string_view signal);
// The index (0-5) of the global OE line whose signal is the name, or -1.
int FuseOeLineOf(CpldRun& run, std::string_view name);

// The value (0 or 1) of a constant tree, NOTs and single-son ANDs and ORs looked through;
// -1 for a tree that is no constant.
int FuseConstValue(const fitkit::FctTree* tree);
// The constant value (0 or 1) of the signal of variable `id`: its equation's constant,
// complemented for a variable implemented inverted (phase -1, its signal the complement of
// its equation); -1 when the equation is no constant or there is none.
int FuseSignalConstValue(const fitkit::Fct& fct, int id);
// The variable of the equation a site implements: for a register its gate's data input,
// else its own equation or its buried node's; 0 for none.
int FuseDrivingVar(FuseMapContext& ctx, const fitkit::McSite& site);

// Assigns the product terms and controls of one used site.
bool FuseSiteAssign(FuseMapContext& ctx, fitkit::McSite& site);

// The site's 24 configuration bits; FuseSetMcConfigs stores them for every used site.
std::string FuseMcConfig(FuseMapContext& ctx, const fitkit::McSite& site);
void FuseSetMcConfigs(FuseMapContext& ctx, const std::vector<fitkit::List<fitkit::McSite*>>& groups);
// Position in the configuration area of bit `bit` of macrocell `mc` (1-16 within its block)
// of `block`; -1 for a block or bit the layout does not place.
int FuseConfigAreaPosition(const FuseLayout& layout, int block, int mc, int bit);
void FuseMcConfigArea(CpldRun& run, const FuseLayout& layout);

bool FuseSetUimInputs(CpldRun& run, const FuseLayout& layout);
bool FuseSetOeUims(CpldRun& run, const FuseLayout& layout);
bool FuseSetGlobalConfig(CpldRun& run);
bool FuseSetUes(CpldRun& run);

}  // namespace drom::cpld
