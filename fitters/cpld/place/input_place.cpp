// The input pins of a pass: inputs used by the most blocks first, each on its user's pin, on
// the pin its fast input latch's register holds, on a global pin, or on the first free pin
// (macrocell pins before the dedicated inputs); then the blocks' UIM routing.
#include <string>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/devices/device_model.hpp"
#include "fitters/cpld/globals/global_resources.hpp"
#include "fitters/cpld/globals/preassign.hpp"
#include "fitters/cpld/place/place_common.hpp"
#include "fitters/cpld/place/placement.hpp"
#include "fitters/cpld/place/site_table.hpp"
#include "fitters/cpld/prepare/netlist_queries.hpp"
#include "fitters/cpld/recover/route_recover.hpp"
#include "fitters/cpld/uim/uim_route.hpp"
#include "fitters/kit/core/list_ops.hpp"
#include "fitters/kit/core/messages.hpp"
#include "fitters/kit/core/str.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/var_ops.hpp"
#include "fitters/kit/fct/wiring_queries.hpp"

namespace drom::cpld {

using fitkit::Fct;
using fitkit::List;
using fitkit::McSite;

namespace {

// The UIM names of the dedicated inputs, in table order.
constexpr const char* kDedicatedNames[] = {"OE2", "GCLK", "GCLR", "OE1"};

// A macrocell site is named from its block letter and number with a "p" suffix, while a dedicated
// input has macrocell 0 and gets its name by position.
std::string SourceOfSite(CpldRun& run, const McSite& site) {
  if (site.macrocell != 0) return BlockLetter(site.block) + std::to_string(site.macrocell) + "p";
  const std::vector<McSite>& sites = Sites(run);
  // The position comes from pointer arithmetic, so the site must be an element of the run's own
  // table; a copy would give a meaningless index. With 32 macrocells, the element at offset 33
  // gives 1, which is "GCLK".
  const int index = static_cast<int>(&site - sites.data()) - run.device.params.macrocell_count;
  return index >= 0 && index < 4 ? kDedicatedNames[index] : "";
}

// The site holds a fast input latch's register as its buried node.
bool HoldsFastInlatchRegister(CpldRun& run, const Fct& fct, const McSite& site) {
  if (IsNone(site.node_name)) return false;
  // EquationPlace records a latch's register under its pin name, which may differ from the
  // variable's name, so both are compared.
  for (const FastInlatchPair& pair : run.place.fast_inlatch)
    if (fitkit::StrEqual(PinNameOf(run, fct, pair.reg).c_str(), site.node_name.c_str()) != 0 ||
        fitkit::StrEqual(VarNameOf(fct, pair.reg).c_str(), site.node_name.c_str()) != 0)
      return true;
  return false;
}

// Pin number 0 means the site has no pin, and a pin the user has reserved counts as taken even
// before its signal is placed.
bool PinFree(CpldRun& run, const McSite& site) {
  return site.pin != 0 && IsNone(site.pin_signal) && !NumberPreassigned(run, site.pin);
}

// The first free pin: macrocell pins without buried node, then macrocell pins whose buried
// node is no fast input latch's register, then the dedicated inputs.
McSite* FirstFreePin(CpldRun& run, const Fct& fct) {
  std::vector<McSite>& sites = Sites(run);
  const int mcs = run.device.params.macrocell_count;
  for (int k = 0; k < mcs; ++k)
    if (PinFree(run, sites[static_cast<std::size_t>(k)]) &&
        IsNone(sites[static_cast<std::size_t>(k)].node_name))
      return &sites[static_cast<std::size_t>(k)];
  // A macrocell with a buried node can still lend its pin to an input. A fast input latch's
  // register is excluded because its pin belongs to the latch's own input.
  for (int k = 0; k < mcs; ++k)
    if (PinFree(run, sites[static_cast<std::size_t>(k)]) &&
        !HoldsFastInlatchRegister(run, fct, sites[static_cast<std::size_t>(k)]))
      return &sites[static_cast<std::size_t>(k)];
  for (std::size_t k = static_cast<std::size_t>(mcs); k < sites.size(); ++k)
    if (sites[k].pin != 0 && IsNone(sites[k].pin_signal)) return &sites[k];
  return nullptr;
}

}  // namespace

// On success `source` holds the UIM name of the returned site. A user pin takes precedence over a
// latch pairing, and the free-pin search runs only when neither applies.
McSite* InputSiteChoose(CpldRun& run, const Fct& fct, int var_id, std::string& source) {
  const std::string name = VarNameOf(fct, var_id);
  McSite* site = nullptr;
  if (const fitkit::UserPin* user = PreassignmentOf(run, name); user != nullptr) {
    site = SiteByNumber(run, user->pin);
    if (site == nullptr) {
      fitkit::MsgPrint(run.kit, "Pin number does not exist\n");
      return nullptr;
    }
  } else if (const int reg = FastInlatchRegOfInput(run, var_id); reg != 0) {
    // This case returns before the occupancy test below: EquationPlace has already written the
    // input's name on the register's pin, so that test would reject the right site.
    std::string found;
    McSite* reg_site = UimSiteOfSignal(run, PinNameOf(run, fct, reg), found);
    if (reg_site != nullptr) source = SourceOfSite(run, *reg_site);
    return reg_site;
  } else {
    site = FirstFreePin(run, fct);
    if (site == nullptr) return nullptr;
  }
  // This matters for a user's pin that already carries a signal; FirstFreePin returns only pins
  // without one.
  if (!IsNone(site->pin_signal)) return nullptr;
  source = SourceOfSite(run, *site);
  // Writing the name claims the pin, so the search for the next input passes over it.
  site->pin_signal = name;
  return site;
}

void InputPlaceAndRoute(CpldRun& run, Fct& fct, List<List<int>>& by_block_count) {
  const std::size_t blocks = run.place.block_inputs.size();
  std::vector<SourceList> input_sources(blocks);
  // Going from the last list down serves the widely shared inputs while the choice of pins is
  // still largest.
  for (int group = by_block_count.count(); group >= 1; --group) {
    for (const int id : by_block_count.at(group)) {
      if (HasId(run.prep.global_oe_ids, id)) continue;
      const std::string name = VarNameOf(fct, id);
      if (!fitkit::FctIsInput(fct, id) || HasAliasEntry(fct, name)) continue;
      std::string source;
      const bool global =
          fitkit::ListSearch(&run.place.global_pins, name, [](const std::string& a, const std::string& b) {
            return fitkit::StrEqual(a.c_str(), b.c_str());
          }) != 0;
      const McSite* site =
          global ? UimGlobalPinSite(run, name, source) : InputSiteChoose(run, fct, id, source);
      // The loop goes on after a failure so that the report names each input left without a site;
      // FitPlace reads the flag afterwards and fails the pass.
      if (site == nullptr) {
        FitReport(run, "Variable : " + name + " can not be placed\n");
        run.driver.placement_failed = true;
        continue;
      }
      // Inputs on global pins stay off this list, since routing recovery takes its swap candidates
      // from it.
      if (!global) run.place.placed_inputs.add(id);
      for (std::size_t b = 0; b < blocks; ++b)
        if (HasId(run.place.block_inputs[b], id)) input_sources[b].add(source);
    }
  }
  std::vector<SourceList> feedback = FeedbackSourcesAll(run, fct);
  // One entry per block is needed here, because the loop below indexes both lists by block.
  feedback.resize(blocks);
  Routing routing;
  for (std::size_t b = 0; b < blocks; ++b)
    routing.sources.push_back(SourceUnion(feedback[b], input_sources[b]));
  routing.candidates = UimMatchAll(run, routing.sources);
  BlockRoute(run, fct, routing);
  // Recovery is worth trying only when each input has a site; with one unplaced, the pass fails
  // however the routing ends.
  if (run.driver.routing_failed && !run.driver.placement_failed) RouteRecover(run, fct, routing);
}

}  // namespace drom::cpld
