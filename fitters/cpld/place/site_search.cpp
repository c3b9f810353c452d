// The search for a macrocell, or a chain of macrocells, able to take one sum of product terms
// in a block: heads from the block's last macrocell down, each tested for the mode, then
// followed by the free macrocells below it until their product terms cover the sum. A chain
// never crosses into the next group of eight macrocells.
#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/globals/preassign.hpp"
#include "fitters/cpld/place/place_common.hpp"
#include "fitters/cpld/place/placement.hpp"
#include "fitters/cpld/place/resource_count.hpp"
#include "fitters/cpld/place/site_table.hpp"
#include "fitters/cpld/uim/uim_model.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/var_ops.hpp"

namespace drom::cpld {

using fitkit::Fct;
using fitkit::List;
using fitkit::McSite;

namespace {

constexpr int kNodeBase = 600;
constexpr int kMacrocellBase = 300;
constexpr int kTermsPerMc = 5;

bool NodePreassigned(CpldRun& run, const McSite& site) {
  return NumberPreassigned(run, kNodeBase + site.macrocell);
}

// The site's pin is taken by a user pre-assignment (by its pin or its macrocell number).
bool PinPreassigned(CpldRun& run, const McSite& site) {
  return (site.pin != 0 && NumberPreassigned(run, site.pin)) ||
         NumberPreassigned(run, kMacrocellBase + site.macrocell);
}

// The variable the user pre-assigned to the site's pin, 0 when none (or no variable).
int PinPreassignedVar(CpldRun& run, const Fct& fct, const McSite& site) {
  const fitkit::UserPin* user = PreassignmentOfNumber(run, site.pin);
  if (user == nullptr) user = PreassignmentOfNumber(run, kMacrocellBase + site.macrocell);
  return user == nullptr ? 0 : fitkit::FctVarIdFromName(fct, user->name);
}

bool ModeTest(CpldRun& run, const Fct& fct, const McSite& site, int terms, int mode, int macrocell) {
  const bool given = macrocell != 0;
  switch (mode) {
    case kModePinned:
      if (!IsNone(site.pin_signal) || site.pin == 0) return false;
      break;
    case kModeBuried:
      if (terms > kTermsPerMc) break;
      {
        const bool pin_holds_input = !IsNone(site.pin_signal) && site.equation == 0;
        const int user_var = site.pin != 0 ? PinPreassignedVar(run, fct, site) : 0;
        const bool pin_for_input = user_var != 0 && fitkit::FctIsInput(fct, user_var);
        if (site.pin != 0 && !pin_holds_input && !pin_for_input) return false;
        return given || !NodePreassigned(run, site);
      }
    case kModeBesideOutput: {
      if (site.pin == 0 || (!given && NodePreassigned(run, site)) || !IsNone(site.node_name)) return false;
      const int user_var = PinPreassignedVar(run, fct, site);
      const bool user_pin = PinPreassigned(run, site);
      if (!user_pin) return true;
      if (user_var == 0 || !fitkit::FctIsOutput(fct, user_var)) return false;
      const fitkit::SingleFct* out = EquationOfSignal(run, fct, user_var);
      if (out == nullptr) return false;
      List<int> scratch;
      return EquationPtCount(run, fct, *out, user_var, scratch) <= kTermsPerMc - terms;
    }
    default:
      break;
  }
  // Pinned mode after its own test, buried sums of several macrocells and other modes.
  if (run.driver.preassign_in_force && !given && (PinPreassigned(run, site) || NodePreassigned(run, site)))
    return false;
  return true;
}

}  // namespace

List<McSite*> SiteSearch(CpldRun& run, const Fct& fct, int block, int terms, int mode, int macrocell,
                         int pin_signal_id) {
  std::vector<McSite>& sites = Sites(run);
  const int per_block = McsPerBlock(run);
  const int first = BlockFirstSite(run, block);
  const int last = first + per_block - 1;
  if (first < 0 || last >= static_cast<int>(sites.size())) return {};
  const bool global_oe = pin_signal_id != 0 && HasId(run.prep.global_oe_ids, pin_signal_id);
  const int form = mode == kModeBuried ? 2 : 1;

  int head_from = last, head_to = first;
  if (macrocell != 0) {
    head_from = head_to = first + (macrocell - sites[static_cast<std::size_t>(first)].macrocell);
    if (head_from < first || head_from > last) return {};
  }
  for (int head = head_from; head >= head_to; --head) {
    McSite& site = sites[static_cast<std::size_t>(head)];
    if (site.block != block || !ModeTest(run, fct, site, terms, mode, macrocell)) continue;
    if (global_oe && !UimRouteMc(run, site, false, form)) continue;
    int covered = SiteSumCapacity(site);
    if (covered == 0) continue;
    List<McSite*> chain;
    chain.add(&site);
    int follower = head - 1;
    while (covered < terms) {
      if (follower < first) return {};  // no macrocell left below the block's first
      McSite& next = sites[static_cast<std::size_t>(follower)];
      const int capacity = SiteSumCapacity(next);
      if (capacity == 0 || next.macrocell % 8 == 0) {
        if (follower == first) return {};
        break;
      }
      chain.add(&next);
      covered += capacity;
      --follower;
    }
    if (covered >= terms) return chain;
  }
  return {};
}

}  // namespace drom::cpld
