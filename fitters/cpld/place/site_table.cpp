/*
 * Fills the run's site table and answers lookups on it. McTableCreate must run first: it lays down
 * the macrocell records in order, appends the dedicated inputs, then marks the pins that the JTAG
 * and power-down settings claim. The lookups turn a number into a record, by scanning for a pin or
 * by computing an index, so they depend on that layout. They return pointers into the shared
 * vector, which a rebuild of the table invalidates.
 */
#include "fitters/cpld/place/site_table.hpp"

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/devices/device_model.hpp"
#include "fitters/cpld/devices/device_pins.hpp"

namespace drom::cpld {

using namespace fitkit;

namespace {

// The dedicated inputs in table order: the second OE (also the second global clock), the
// first global clock, the global clear, the first OE; as DevPinOfKind kinds.
constexpr int kDedicatedKinds[] = {9, 8, 4, 11};

// The macrocell site a pin number (1 .. 299) names, or none; pin 0 (no pin) names nothing.
McSite* SiteOfPin(CpldRun& run, int pin, bool dedicated_too) {
  if (pin <= 0) return nullptr;
  const int macrocells = run.device.params.macrocell_count;
  std::vector<McSite>& sites = Sites(run);
  for (std::size_t i = 0; i < sites.size(); ++i) {
    // Dedicated inputs sit after the last macrocell, so stopping at the macrocell count leaves
    // them out.
    if (!dedicated_too && static_cast<int>(i) >= macrocells) break;
    if (sites[i].pin == pin) return &sites[i];
  }
  return nullptr;
}

// The macrocell site of a number 300 + k or 600 + k (k from 1 to the macrocell count), or
// of a pin number below 300.
McSite* SiteOfNumber(CpldRun& run, int number, bool dedicated_too) {
  const int macrocells = run.device.params.macrocell_count;
  const int foldback_base = run.device.foldback_node_base;
  const int buried_base = run.device.buried_node_base;
  if (number < foldback_base) return SiteOfPin(run, number, dedicated_too);
  // With bases 300 and 600, both 317 and 617 give k = 17, the record at index 16.
  const int k = number < buried_base ? number - foldback_base : number - buried_base;
  std::vector<McSite>& sites = Sites(run);
  // The size test makes a lookup on a table not yet filled return null instead of indexing past
  // its end.
  if (k < 1 || k > macrocells || static_cast<std::size_t>(k) > sites.size()) return nullptr;
  return &sites[static_cast<std::size_t>(k - 1)];
}

// A null site is ignored; a null signal still reserves the site but leaves its pin_signal as it
// was.
void Reserve(McSite* site, const char* signal) {
  if (site == nullptr) return;
  if (signal != nullptr) site->pin_signal = signal;
  site->reserved = 1;
}

}  // namespace

std::vector<McSite>& Sites(CpldRun& run) { return run.host.McSites(); }

int McsPerBlock(CpldRun& run) {
  const DeviceParams& params = run.device.params;
  return params.block_count > 0 ? params.macrocell_count / params.block_count : 0;
}

int BlockFirstSite(CpldRun& run, int block) { return (block - 1) * McsPerBlock(run); }

void McTableCreate(CpldRun& run, std::string_view package) {
  std::vector<McSite>& sites = Sites(run);
  sites.clear();
  const int per_block = McsPerBlock(run);
  for (int i = 0; i < run.device.params.macrocell_count; ++i) {
    McSite site;
    // Blocks count from 1: with 16 macrocells a block, i = 15 falls in block 1 and i = 16 in block
    // 2.
    site.block = i / per_block + 1;
    site.macrocell = i + 1;
    site.pin = DevMcPin(run.device, package, i);
    site.reg_mark = std::string(kNone);
    sites.push_back(std::move(site));
  }
  for (const int kind : kDedicatedKinds) {
    McSite site;
    site.pin = DedicatedPin(run, kind);
    site.reg_mark = std::string(kNone);
    sites.push_back(std::move(site));
  }
  const FitRunSettings& settings = run.RunSettings();
  if (settings.jtag) {
    static const char* const kJtagSignals[] = {"TDI", "TMS", "TCK", "TDO"};
    const List<int> pins = DevJtagPins(run);
    // List positions start at 1 and the name array at 0, so the first pin listed is paired with
    // TDI.
    for (int pos = 1; pos <= pins.count() && pos <= 4; ++pos)
      Reserve(SiteOfPin(run, pins.at(pos), false), kJtagSignals[pos - 1]);
  }
  // Either setting reserves both pins, but only an enabled one gets its signal name.
  if (settings.pd1 || settings.pd2) {
    const List<int> pins = DevPowerDownPins(run);
    if (pins.count() >= 1) Reserve(SiteOfPin(run, pins.at(1), false), settings.pd1 ? "PD1" : nullptr);
    if (pins.count() >= 2) Reserve(SiteOfPin(run, pins.at(2), false), settings.pd2 ? "PD2" : nullptr);
  }
}

McSite* SiteByNumber(CpldRun& run, int number) { return SiteOfNumber(run, number, true); }

// Dedicated inputs are excluded here, so their pins give 0 although SiteByNumber finds them.
int BlockOfNumber(CpldRun& run, int number) {
  const McSite* site = SiteOfNumber(run, number, false);
  return site == nullptr ? 0 : site->block;
}

int McOfNumber(CpldRun& run, int number) {
  const McSite* site = SiteOfNumber(run, number, false);
  return site == nullptr ? 0 : site->macrocell;
}

int DedicatedPin(CpldRun& run, int kind) {
  int index = 2;
  if (kind == 4 || kind == 8 || kind == 11) index = 0;
  if (kind == 9 || kind == 12) index = 1;
  return DevPinOfKind(run, kind, index);
}

// SiteSearch adds these up along a chain: 12 terms over free sites offering 5, 4 and 5 are covered
// at the third, with 14.
int SiteSumCapacity(const McSite& site) {
  if (site.equation != 0 || !IsNone(site.pterm_owner) || !IsNone(site.node_name)) return 0;
  return IsNone(site.foldback) ? 5 : 4;
}

std::string BlockLetter(int block) {
  return block >= 1 && block <= 8 ? std::string(1, static_cast<char>('A' + block - 1)) : "X";
}

}  // namespace drom::cpld
