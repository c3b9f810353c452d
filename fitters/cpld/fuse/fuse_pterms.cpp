// Product terms: the slot a use takes, the inputs of one term (UIM lines and foldbacks),
// sums spread over a cascade chain, and the XOR and XNOR forms.
#include <array>
#include <string>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/core/fit_errors.hpp"
#include "fitters/cpld/devices/device_model.hpp"
#include "fitters/cpld/fuse/fuse_steps.hpp"
#include "fitters/cpld/place/place_common.hpp"
#include "fitters/cpld/place/resource_count.hpp"
#include "fitters/cpld/place/site_table.hpp"
#include "fitters/cpld/place/xor_form.hpp"
#include "fitters/cpld/prepare/netlist_queries.hpp"
#include "fitters/cpld/uim/uim_model.hpp"
#include "fitters/cpld/uim/uim_route.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/fct_services.hpp"
#include "fitters/kit/fct/tree_ops.hpp"
#include "fitters/kit/fct/wiring_queries.hpp"

namespace drom::cpld {

using fitkit::FctTree;
using fitkit::McSite;

namespace {

// Whether slot s (0-4) takes the use.
bool FuseSlotAccepts(int slot, int use) {
  switch (use) {
    case kUseSum:
      return true;
    case kUseFoldback:
      return slot == 0;
    case kUseXorInput:
    case kUseBuried:
      return slot == 1;
    case kUseReset:
      return slot == 2;
    case kUseClock:
    case kUseClockEnable:
      return slot == 3;
    case kUseSet:
    case kUseOe:
      return slot == 4;
    default:
      return false;
  }
}

// Index of the site's product-term row for the slot, or -1 (reported) when the image has
// no such row.
int FuseRowIndex(CpldRun& run, const McSite& site, int slot) {
  const int index = (site.macrocell - 1) * 5 + slot;
  if (site.macrocell < 1 || slot < 0 || slot > 4 ||
      index >= static_cast<int>(run.fuse.fuses.pterm_rows.size())) {
    FitReport(run, "ERROR : internal error: macrocell " + std::to_string(site.macrocell) +
                       " has no product-term row in the image\n");
    return -1;
  }
  return index;
}

bool FuseTermNode(FuseMapContext& ctx, const FctTree* node, int slot, McSite& site, bool& mark, int depth);

// A foldback node that no macrocell of the block feeds back: placement routed the inputs of
// its product instead, so a true literal stands for the product itself (and a complemented
// one for a product of one literal). False when that cannot serve the literal.
bool FuseCollapsedFoldback(FuseMapContext& ctx, int id, int slot, McSite& site, bool complemented,
                           int depth) {
  if (depth > 64 || !HasId(ctx.run.prep.foldback, id)) return false;
  const FctTree* tree = Unwrapped(fitkit::FctTreeOfVar(ctx.fct, id));
  if (tree == nullptr) return false;
  bool under_not = false;
  const bool literal = LiteralVar(tree, under_not) != 0;
  if (complemented && !literal) return false;
  if (!literal && tree->selector != fitkit::kAnd) return false;
  bool mark = complemented;
  return FuseTermNode(ctx, tree, slot, site, mark, depth + 1);
}

bool FuseLiteral(FuseMapContext& ctx, const FctTree& leaf, int slot, McSite& site, bool complemented,
                 int depth) {
  CpldRun& run = ctx.run;
  const std::string var_name = VarNameOf(ctx.fct, static_cast<int>(leaf.value));
  const std::string name = fitkit::FctPinName(run.kit, ctx.fct, var_name);
  const int row = FuseRowIndex(run, site, slot);
  if (row < 0) return false;
  const fitkit::List<UimEntry*> entries = UimEntriesOfSignal(run, name, site.block);
  if (const UimEntry* entry = UimPickSource(run, ctx.fct, entries, var_name); entry != nullptr) {
    const int column = FuseLiteralColumn(ctx.layout, entry->line, complemented);
    return FuseProgram(run, run.fuse.fuses.pterm_rows[static_cast<std::size_t>(row)], column, "product-term");
  }
  // The foldback column carries the inverted product term of its macrocell: only a
  // complemented literal of the foldback node can be served by it.
  const McSite* fold = BlockFindMc(run, name, site.block);
  if (fold != nullptr && complemented) {
    const int per_block = McsPerBlock(run);
    const int column = per_block > 0 ? (fold->macrocell - 1) % per_block : -1;
    return FuseProgram(run, run.fuse.fuses.foldback_rows[static_cast<std::size_t>(row)], column, "foldback");
  }
  // A literal the foldback column cannot serve (the node has no column in this block, or it
  // is read true, which the column's inverted product cannot give): the product itself is
  // programmed when its inputs reach the block.
  if (FuseCollapsedFoldback(ctx, static_cast<int>(leaf.value), slot, site, complemented, depth)) return true;
  FitReport(run,
            "ERROR : Variable " + name + " not routed on the block " + std::to_string(site.block) + "\n");
  run.error_number() = fit_error::kUimVariable;
  return false;
}

bool FuseTermNode(FuseMapContext& ctx, const FctTree* node, int slot, McSite& site, bool& mark, int depth) {
  if (node == nullptr) return true;
  switch (node->selector) {
    case fitkit::kNot:
      mark = !mark;
      return node->sons.empty() || FuseTermNode(ctx, node->sons.at(1).get(), slot, site, mark, depth);
    case fitkit::kAnd:
      for (const auto& son : node->sons)
        if (!FuseTermNode(ctx, son.get(), slot, site, mark, depth)) return false;
      return true;
    case fitkit::kVarLeaf: {
      const bool complemented = mark;
      mark = false;
      return FuseLiteral(ctx, *node, slot, site, complemented, depth);
    }
    case fitkit::kOr:
      if (node->sons.count() == 1) return FuseTermNode(ctx, node->sons.at(1).get(), slot, site, mark, depth);
      FitReport(ctx.run, "ERROR : internal error: a sum inside a product term of macrocell " +
                             std::to_string(site.macrocell) + "\n");
      return false;
    default:
      return true;
  }
}

}  // namespace

int FusePTermSlot(CpldRun& run, McSite& site, int use) {
  for (int slot = 0; slot < 5; ++slot) {
    int& taken = site.pt_use[static_cast<std::size_t>(slot)];
    if (taken == 0 && FuseSlotAccepts(slot, use)) {
      taken = use;
      return slot;
    }
  }
  FitReport(run, "ERROR : Pterm can not be set\n");
  return -1;
}

int FuseLiteralColumn(const FuseLayout& layout, int line, bool complemented) {
  if (line < 0 || line >= kUimLinesPerBlock) return -1;
  const bool swapped = layout.odd_line_literals_swapped && line % 2 == 1;
  return 2 * line + (complemented != swapped ? 1 : 0);
}

bool FusePTermInputs(FuseMapContext& ctx, const FctTree* node, int slot, McSite& site, bool complemented) {
  bool mark = complemented;
  return FuseTermNode(ctx, node, slot, site, mark, 0);
}

bool FuseSumTerms(FuseMapContext& ctx, const FctTree* tree, int use, McSite& site) {
  tree = Unwrapped(tree);
  if (tree == nullptr) return false;
  if (tree->selector != fitkit::kOr) {
    const int slot = FusePTermSlot(ctx.run, site, use);
    return slot >= 0 && FusePTermInputs(ctx, tree, slot, site);
  }
  std::vector<McSite>& sites = Sites(ctx.run);
  const fitkit::List<const McSite*> chain = fitkit::BlockMcsOfSignal(sites, site);
  int link = 1, given = 0;
  for (const auto& son : tree->sons) {
    McSite* target = &site;
    while (link <= chain.count()) {
      const McSite& next = *chain.at(link);
      if (given < (FuseFoldbackUsed(next) ? 4 : 5)) break;
      ++link;
      given = 0;
    }
    if (link <= chain.count()) {
      target = &sites[static_cast<std::size_t>(chain.at(link) - sites.data())];
      ++given;
    }
    const int slot = FusePTermSlot(ctx.run, *target, kUseSum);
    if (slot < 0 || !FusePTermInputs(ctx, son.get(), slot, *target)) return false;
  }
  return true;
}

bool FuseXorTerms(FuseMapContext& ctx, const fitkit::SingleFct& eq, McSite& site) {
  const XorForm form = XorFormOf(ctx.run, ctx.fct, eq, ctx.run.prep.xor_operands);
  if (!form.shaped) return false;
  if (!form.fits) {
    FitReport(ctx.run, form.complemented ? "Incorrect xnor form\n" : "Incorrect xor form\n");
    return false;
  }
  return FuseSumTerms(ctx, form.pt2, kUseXorInput, site) && FuseSumTerms(ctx, form.sum, kUseSum, site);
}

}  // namespace drom::cpld
