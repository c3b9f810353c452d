#pragma once
// What the device model answers about pins and nodes: the package of the run, the pin of a
// macrocell, the pins of the dedicated functions, the output-enable pin list, the pin
// records of the report, and the macrocell a node number of a design names.
//
// The current package is the run's device name (run.RunSettings().device_name), compared
// with the build's package names ignoring case. A name that matches none gives empty pin
// lists and no package code; DevPinTable repairs it with a warning.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fitters/cpld/devices/device_model.hpp"
#include "fitters/kit/core/list.hpp"

namespace drom::cpld {

// The package of that name (ignoring case), or none.
const PackageData* DevPackage(const DeviceModel& device, std::string_view name);
// The run's current package, or none.
const PackageData* DevCurrentPackage(CpldRun& run);

// The pin of macrocell index + 1 (index 0 to macrocell count - 1) in the named package;
// 0 for a buried macrocell, an unknown package or an index out of range.
int DevMcPin(const DeviceModel& device, std::string_view package, int index);

// Pin kinds of DevPinOfKind.
inline constexpr int kPinKindGlobalClear = 4;
inline constexpr int kPinKindGlobalClock1 = 8;  // 8, 9, 10: the index picks clock 1, 2 or 3
inline constexpr int kPinKindGlobalClock3 = 10;
inline constexpr int kPinKindOutputEnable = 11;  // the index picks the output-enable list entry

// The pin of a dedicated function in the current package; 0 when there is none.
int DevPinOfKind(CpldRun& run, int kind, int index);

// The output-enable pin list of a package: output enable 1, output enable 2, then the pins
// of the macrocells that the global output-enable lines can take as a pin source ("B24p"),
// line by line and candidate by candidate, each pin once, buried macrocells left out.
std::vector<int> DevOePinList(const DeviceModel& device, const PackageData& package);

// New lists of pin numbers of the current package (empty for an unknown package): the three
// global clocks; the global clear; the output-enable pin list; TDI, TMS, TCK, TDO; pd1, pd2.
fitkit::List<int> DevGclkPins(CpldRun& run);
fitkit::List<int> DevGclrPins(CpldRun& run);
fitkit::List<int> DevOePins(CpldRun& run);
fitkit::List<int> DevJtagPins(CpldRun& run);
fitkit::List<int> DevPowerDownPins(CpldRun& run);

// One record per row of the package pin table, as the report walks them.
struct PackagePin {
  int kind = 0, index = 0, pin = 0;
  int word = 0;
  bool unavailable = false;  // no pin, or a reserved one
  bool last_of_eight = false;
  bool first_of_eight = false;
};

// For each pin of `pins`, the first record with that pin becomes unavailable.
void DevMarkReserved(fitkit::List<PackagePin>& records, const fitkit::List<int>& pins);

// The pin records of the current package, the JTAG pins reserved when JTAG is on. A missing
// or unknown device name is replaced by the build's fallback package with a warning on the
// console; the name is turned to upper case in place.
fitkit::List<PackagePin> DevPinTable(CpldRun& run);

// The device number printed in the banner ("7180").
std::string DevNumber(const DeviceModel& device);

// A node number of a design: 300 + k names the foldback node, 600 + k the buried node of
// macrocell k. Any other number names no site: the compiler numbers a design's nodes from
// the package's pin count up, and such a node floats (placement chooses its site).
struct NodeSite {
  bool buried = false;
  int macrocell = 0;  // 1 ..
};
std::optional<NodeSite> DevNodeSite(const DeviceModel& device, int number);

}  // namespace drom::cpld
