// The UIM lookups of the fuse map: the lines of a block that carry a signal, which of a
// signal's two forms (pin or feedback) feeds a literal, the foldback of a block, and the
// site of a signal on a global clock or clear pin.
#include <algorithm>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/devices/device_model.hpp"
#include "fitters/cpld/devices/device_pins.hpp"
#include "fitters/cpld/place/site_table.hpp"
#include "fitters/cpld/uim/uim_model.hpp"
#include "fitters/kit/core/str.hpp"
#include "fitters/kit/fct/fct_services.hpp"
#include "fitters/kit/fct/wiring_queries.hpp"

namespace drom::cpld {

using fitkit::List;
using fitkit::McSite;

namespace {

bool UimLookupSameName(std::string_view a, std::string_view b) {
  return fitkit::StrEqual(std::string(a).c_str(), std::string(b).c_str()) != 0;
}

bool UimLookupFoldbackUsed(const McSite& site) { return !IsNone(site.foldback) && site.foldback != "NA"; }

// The register behind a macrocell: its gate, else the register of its pin signal (when it
// holds an equation) or of its buried node. A pin signal that names no register output may
// be the alias of a gate's output, as the block's pin and feedback lines were found
// (uim_source_lists.cpp): a tri-state driver, whose pin form is what its readers read.
const fitkit::Gate* UimLookupGateOf(const fitkit::Fct& fct, const McSite& site) {
  if (site.reg_gate != nullptr) return site.reg_gate;
  if (site.equation != 0 && !IsNone(site.pin_signal)) {
    if (const fitkit::Gate* gate = fitkit::WiringFindRegByOutput(fct, site.pin_signal)) return gate;
    int kind = 0;
    return fitkit::WiringFindRegByAlias(fct, site.pin_signal, kind);
  }
  if (!IsNone(site.node_name)) return fitkit::WiringFindRegByOutput(fct, site.node_name);
  return nullptr;
}

}  // namespace

List<UimEntry*> UimEntriesOfSignal(CpldRun& run, std::string_view name, int block) {
  List<UimEntry*> found;
  for (auto& lines : run.uim.lines) {
    if (lines.empty() || lines.front() == nullptr || lines.front()->block != block) continue;
    for (auto& entry : lines)
      if (entry != nullptr && UimLookupSameName(entry->signal, name)) found.add(entry.get());
    break;
  }
  return found;
}

UimEntry* UimPickSource(CpldRun& run, const fitkit::Fct& fct, const List<UimEntry*>& entries,
                        std::string_view var_name) {
  if (entries.empty()) return nullptr;
  if (entries.count() != 2) return entries.at(1);
  UimEntry* first = entries.at(1);
  const int macrocell = UimMacrocellOfName(run.device.params, first->source);
  std::vector<McSite>& sites = Sites(run);
  if (macrocell < 1 || macrocell > static_cast<int>(sites.size())) return first;
  const fitkit::Gate* gate = UimLookupGateOf(fct, sites[static_cast<std::size_t>(macrocell - 1)]);
  if (gate == nullptr || gate->out.empty() || gate->outZ.empty()) return first;
  const char wanted = UimLookupSameName(var_name, gate->outZ) ? 'p' : 'b';
  const std::string& source = first->source;
  const bool first_has = !source.empty() && (source.back() == wanted || source.back() == wanted - 'a' + 'A');
  return first_has ? first : entries.at(2);
}

const McSite* BlockFindMc(CpldRun& run, std::string_view name, int block) {
  for (const McSite& site : Sites(run))
    if (site.block == block && UimLookupFoldbackUsed(site) && UimLookupSameName(site.foldback, name))
      return &site;
  return nullptr;
}

const McSite* GlobalSiteOfKind(CpldRun& run, const List<const McSite*>& global_sites, std::string_view name,
                               int use) {
  List<int> pins;
  if (use == 3) pins = DevGclkPins(run);
  if (use == 4) pins = DevGclrPins(run);
  for (const McSite* site : global_sites)
    if (UimLookupSameName(site->pin_signal, name) &&
        std::find(pins.begin(), pins.end(), site->pin) != pins.end())
      return site;
  return nullptr;
}

}  // namespace drom::cpld
