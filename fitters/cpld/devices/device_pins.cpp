/*
 * Turns the run's device name into a package record and reads pin numbers out of it. The functions
 * that take the run look the name up again on each call, so they follow a change of device_name at
 * once. DevPinTable is the one that makes such a change: until it has replaced an unknown name,
 * the list functions return empty lists and DevPinOfKind returns 0. The output-enable pins are not
 * stored but derived from the source table, and both DevOePins and DevPinOfKind use that
 * derivation, so their order agrees.
 */
#include "fitters/cpld/devices/device_pins.hpp"

#include <algorithm>
#include <cctype>
#include <ostream>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/kit/core/str.hpp"

namespace drom::cpld {

namespace {

fitkit::List<int> ListOf(std::initializer_list<int> pins) {
  fitkit::List<int> list;
  for (int pin : pins) list.add(pin);
  return list;
}

// The macrocell number of a pin source name such as "B24p" (a block letter, the macrocell
// number, "p"); 0 for any other name (a feedback, a dedicated input, "GND", "XXXX").
int PinSourceMacrocell(std::string_view name) {
  // The shortest name that can pass is a letter, one digit and "p". "B23fb" and "GND" fail on
  // their last character.
  if (name.size() < 3 || std::tolower(static_cast<unsigned char>(name.back())) != 'p') return 0;
  if (!std::isalpha(static_cast<unsigned char>(name.front()))) return 0;
  // The block letter is dropped because the number alone identifies the macrocell: "B24p" leaves
  // "24", read as 2, then 2 * 10 + 4 = 24.
  const std::string_view digits = name.substr(1, name.size() - 2);
  int number = 0;
  for (char c : digits) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return 0;
    number = number * 10 + (c - '0');
  }
  return number;
}

}  // namespace

const PackageData* DevPackage(const DeviceModel& device, std::string_view name) {
  const std::string wanted(name);
  // The names are copied into strings because StrEqual takes C strings and a string_view need not
  // end in a null character.
  for (const PackageData& package : device.package_data)
    if (fitkit::StrEqual(wanted.c_str(), std::string(package.name).c_str())) return &package;
  return nullptr;
}

const PackageData* DevCurrentPackage(CpldRun& run) {
  return DevPackage(run.device, run.RunSettings().device_name);
}

int DevMcPin(const DeviceModel& device, std::string_view package, int index) {
  const PackageData* data = DevPackage(device, package);
  // The macrocell rows come first in the table, so the index is also the row number. The bound on
  // macrocell_count keeps an index from running on into the dedicated rows.
  if (data == nullptr || index < 0 || index >= device.params.macrocell_count) return 0;
  if (static_cast<std::size_t>(index) >= data->pins.size()) return 0;
  return data->pins[static_cast<std::size_t>(index)].pin;
}

std::vector<int> DevOePinList(const DeviceModel& device, const PackageData& package) {
  // These two go in unconditionally, so entries 0 and 1 of the list are always output enables 1
  // and 2, and the macrocell pins start at entry 2.
  std::vector<int> pins{package.dedicated.oe1, package.dedicated.oe2};
  for (const OeSourceLine& line : device.oe_sources) {
    for (std::string_view source : line) {
      const int macrocell = PinSourceMacrocell(source);
      if (macrocell < 1) continue;
      const int pin = DevMcPin(device, package.name, macrocell - 1);
      // The search covers the whole list, so a macrocell pin equal to oe1 or oe2 is not repeated
      // either. Appending keeps the first-seen order, on which the index passed to DevPinOfKind
      // depends.
      if (pin != 0 && std::find(pins.begin(), pins.end(), pin) == pins.end()) pins.push_back(pin);
    }
  }
  return pins;
}

int DevPinOfKind(CpldRun& run, int kind, int index) {
  const PackageData* package = DevCurrentPackage(run);
  if (package == nullptr) return 0;
  const DedicatedPins& pins = package->dedicated;
  if (kind == kPinKindGlobalClear) return pins.global_clear;
  // The three clock kinds are treated alike and only the index selects: kind 8 with index 2 gives
  // clock 3.
  if (kind >= kPinKindGlobalClock1 && kind <= kPinKindGlobalClock3) {
    if (index < 0 || index >= static_cast<int>(pins.global_clocks.size())) return 0;
    return pins.global_clocks[static_cast<std::size_t>(index)];
  }
  if (kind == kPinKindOutputEnable) {
    const std::vector<int> list = DevOePinList(run.device, *package);
    if (index < 0 || index >= static_cast<int>(list.size())) return 0;
    return list[static_cast<std::size_t>(index)];
  }
  return 0;
}

fitkit::List<int> DevGclkPins(CpldRun& run) {
  const PackageData* package = DevCurrentPackage(run);
  if (package == nullptr) return {};
  const auto& clocks = package->dedicated.global_clocks;
  return ListOf({clocks[0], clocks[1], clocks[2]});
}

fitkit::List<int> DevGclrPins(CpldRun& run) {
  const PackageData* package = DevCurrentPackage(run);
  return package == nullptr ? fitkit::List<int>{} : ListOf({package->dedicated.global_clear});
}

fitkit::List<int> DevOePins(CpldRun& run) {
  const PackageData* package = DevCurrentPackage(run);
  fitkit::List<int> list;
  if (package == nullptr) return list;
  for (int pin : DevOePinList(run.device, *package)) list.add(pin);
  return list;
}

fitkit::List<int> DevJtagPins(CpldRun& run) {
  const PackageData* package = DevCurrentPackage(run);
  if (package == nullptr) return {};
  const auto& jtag = package->dedicated.jtag;
  return ListOf({jtag[0], jtag[1], jtag[2], jtag[3]});
}

fitkit::List<int> DevPowerDownPins(CpldRun& run) {
  const PackageData* package = DevCurrentPackage(run);
  if (package == nullptr) return {};
  return ListOf({package->dedicated.power_down[0], package->dedicated.power_down[1]});
}

void DevMarkReserved(fitkit::List<PackagePin>& records, const fitkit::List<int>& pins) {
  for (int pin : pins) {
    // A pin without a record is passed over, and records already marked stay marked.
    const auto it =
        std::find_if(records.begin(), records.end(), [pin](const PackagePin& r) { return r.pin == pin; });
    if (it != records.end()) it->unavailable = true;
  }
}

fitkit::List<PackagePin> DevPinTable(CpldRun& run) {
  // A reference, not a copy: the fallback and the upper-case form written below become the run's
  // device name for all later lookups.
  std::string& name = run.RunSettings().device_name;
  if (name.empty() || DevPackage(run.device, name) == nullptr) {
    *run.kit.console << (name.empty() ? "Warning: device not specified, defaulting to  "
                                      : "Warning: wrong device name, defaulting to  ")
                     << run.device.fallback_package << "\n";
    name = std::string(run.device.fallback_package);
  }
  fitkit::StrUpper(name);
  fitkit::List<PackagePin> records;
  const PackageData* package = DevPackage(run.device, name);
  if (package == nullptr) return records;  // a model without its fallback package
  int number = 0;
  for (const PackagePinRow& row : package->pins) {
    ++number;
    // The row number starts at 1 and runs on through the dedicated rows, so rows 1, 9 and 17 open
    // a group of eight and rows 8, 16 and 24 close one. A buried macrocell, with pin 0, starts out
    // unavailable.
    records.add({.kind = row.kind,
                 .index = row.index,
                 .pin = row.pin,
                 .unavailable = row.pin == 0,
                 .last_of_eight = number % 8 == 0,
                 .first_of_eight = number % 8 == 1});
  }
  // This must follow both the name repair, since DevJtagPins looks the package up by that name,
  // and the loop, since only existing records can be marked.
  if (run.RunSettings().jtag) DevMarkReserved(records, DevJtagPins(run));
  return records;
}

std::string DevNumber(const DeviceModel& device) { return std::string(device.number); }

std::optional<NodeSite> DevNodeSite(const DeviceModel& device, int number) {
  const int count = device.params.macrocell_count;
  // The base itself names no site, as macrocells count from 1: with base 300, node 301 is
  // macrocell 1 and 300 + count is the last one accepted.
  if (number > device.foldback_node_base && number <= device.foldback_node_base + count)
    return NodeSite{false, number - device.foldback_node_base};
  if (number > device.buried_node_base && number <= device.buried_node_base + count)
    return NodeSite{true, number - device.buried_node_base};
  return std::nullopt;
}

}  // namespace drom::cpld
