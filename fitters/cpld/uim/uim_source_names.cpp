// UIM source names: "<block letter><macrocell><p|fb>" for a macrocell's pin or feedback and
// the dedicated names of the four dedicated inputs; from a name to the site and the signal
// it carries, and from a signal to its site and name.
#include <algorithm>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/devices/device_model.hpp"
#include "fitters/cpld/place/site_table.hpp"
#include "fitters/cpld/uim/uim_model.hpp"
#include "fitters/cpld/uim/uim_route.hpp"
#include "fitters/kit/core/str.hpp"

namespace drom::cpld {

using namespace fitkit;

namespace {

// Equal ignoring case.
bool SameName(std::string_view a, std::string_view b) {
  return StrEqual(std::string(a).c_str(), std::string(b).c_str()) == 1;
}

// The record of dedicated input k (0 .. 3), or none when the table lacks it.
McSite* DedicatedSite(CpldRun& run, int k) {
  auto& sites = Sites(run);
  const std::size_t index = static_cast<std::size_t>(run.device.params.macrocell_count + k);
  return index < sites.size() ? &sites[index] : nullptr;
}

int MacrocellRecords(CpldRun& run) {
  return std::min(run.device.params.macrocell_count, static_cast<int>(Sites(run).size()));
}

// The macrocell a name denotes (0 none, also for a number outside its letter's block:
// "E88fb" names nothing, as 88 lies in block F) and whether it names the feedback.
int MacrocellOfName(CpldRun& run, std::string_view source, bool& feedback) {
  const int number = UimMacrocellOfName(run.device.params, source);
  feedback = number != 0 && (source.back() == 'b' || source.back() == 'B');
  return number;
}

}  // namespace

std::string UimSourceName(const McSite& site, std::string_view suffix) {
  return BlockLetter(site.block) + std::to_string(site.macrocell) + std::string(suffix);
}

McSite* UimSourceSite(CpldRun& run, std::string_view source, std::string& name) {
  if (source.empty()) return nullptr;
  for (int k = 0; k < 4; ++k)
    if (SameName(source, kDedicatedSourceNames[k])) {
      McSite* site = DedicatedSite(run, k);
      if (site != nullptr) name = site->pin_signal;
      return site;
    }
  bool feedback = false;
  const int number = MacrocellOfName(run, source, feedback);
  if (number == 0 || number > MacrocellRecords(run)) return nullptr;
  McSite& site = Sites(run)[static_cast<std::size_t>(number - 1)];
  name = feedback && !IsNone(site.node_name) ? site.node_name : site.pin_signal;
  return &site;
}

McSite* UimSiteOfSignal(CpldRun& run, std::string_view name, std::string& source) {
  if (name.empty() || name == kNone) return nullptr;
  auto& sites = Sites(run);
  for (int i = 0; i < MacrocellRecords(run); ++i) {
    McSite& site = sites[static_cast<std::size_t>(i)];
    if (SameName(site.pin_signal, name)) {
      source = UimSourceName(site, "p");
      return &site;
    }
    if (SameName(site.node_name, name)) {
      source = UimSourceName(site, "fb");
      return &site;
    }
  }
  for (int k = 0; k < 4; ++k) {
    McSite* site = DedicatedSite(run, k);
    if (site != nullptr && SameName(site->pin_signal, name)) {
      source = std::string(kDedicatedSourceNames[k]);
      return site;
    }
  }
  return nullptr;
}

McSite* UimGlobalPinSite(CpldRun& run, std::string_view name, std::string& source) {
  if (name.empty() || name == kNone) return nullptr;
  for (int k = 3; k >= 0; --k) {
    McSite* site = DedicatedSite(run, k);
    if (site != nullptr && SameName(site->pin_signal, name)) {
      source = std::string(kDedicatedSourceNames[k]);
      return site;
    }
  }
  auto& sites = Sites(run);
  for (int i = MacrocellRecords(run) - 1; i >= 0; --i) {
    McSite& site = sites[static_cast<std::size_t>(i)];
    if (SameName(site.pin_signal, name)) {
      source = UimSourceName(site, "p");
      return &site;
    }
  }
  return nullptr;
}

}  // namespace drom::cpld
