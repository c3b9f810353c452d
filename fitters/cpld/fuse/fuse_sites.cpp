// The sites the fuse map visits: the used sites of each block, and the sites whose pin is a
// global clock, global clear or output-enable pin.
#include <algorithm>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/devices/device_model.hpp"
#include "fitters/cpld/devices/device_pins.hpp"
#include "fitters/cpld/fuse/fuse_steps.hpp"
#include "fitters/cpld/place/site_table.hpp"

namespace drom::cpld {

using fitkit::List;
using fitkit::McSite;

// FuseSumTerms relies on this to give a chain site four sum terms instead of five, because a
// foldback term can only take slot 0.
bool FuseFoldbackUsed(const McSite& site) { return !IsNone(site.foldback) && site.foldback != "NA"; }

// The equation and register mark are not looked at, so a site with only those set is left out of
// the block lists.
bool FuseSiteUnused(const McSite& site) {
  return IsNone(site.pin_signal) && IsNone(site.pterm_owner) && IsNone(site.node_name) &&
         !FuseFoldbackUsed(site);
}

List<McSite*> BlockMcsOfBlock(CpldRun& run, int block) {
  List<McSite*> used;
  std::vector<McSite>& sites = Sites(run);
  // The smaller bound keeps the loop inside the table and ignores entries past the device's
  // macrocell count.
  const int count = std::min(run.device.params.macrocell_count, static_cast<int>(sites.size()));
  for (int i = 0; i < count; ++i) {
    McSite& site = sites[static_cast<std::size_t>(i)];
    if (site.block == block && !FuseSiteUnused(site)) used.add(&site);
  }
  return used;
}

std::vector<List<McSite*>> BlockGroupsBuild(CpldRun& run) {
  std::vector<List<McSite*>> groups;
  for (int block = 1; block <= run.device.params.block_count; ++block) {
    List<McSite*> used = BlockMcsOfBlock(run, block);
    // Empty blocks are dropped, so a position is not a block number: with only blocks 1 and 3
    // used, groups[1] holds block 3.
    if (!used.empty()) groups.push_back(std::move(used));
  }
  return groups;
}

List<const McSite*> GlobalSitesBuild(CpldRun& run) {
  List<int> pins = DevGclkPins(run);
  // A pin repeated across the three lists does no harm, since the search below only tests
  // membership.
  for (const int pin : DevGclrPins(run)) pins.add(pin);
  for (const int pin : DevOePins(run)) pins.add(pin);
  List<const McSite*> global;
  for (const McSite& site : Sites(run)) {
    if (IsNone(site.pin_signal) || site.pin <= 0) continue;
    if (std::find(pins.begin(), pins.end(), site.pin) != pins.end()) global.add(&site);
  }
  return global;
}

}  // namespace drom::cpld
