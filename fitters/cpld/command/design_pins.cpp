/*
 * Filters the design's numbered pins and nodes into the run's user pin list in one pass. Each
 * entry meets a chain of tests, and the first that applies drops it, usually with a note; what
 * passes them all is appended. The two lookups search the command line's entries by name and by
 * number.
 */
#include "fitters/cpld/command/design_pins.hpp"

#include <string>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/devices/device_model.hpp"
#include "fitters/cpld/devices/device_pins.hpp"
#include "fitters/kit/core/messages.hpp"
#include "fitters/kit/core/str.hpp"

namespace drom::cpld {

using fitkit::UserPin;

namespace {

// The command line's entry (pin file or OE_node) of that name (ignoring case), or none.
const UserPin* EntryNamed(const fitkit::List<UserPin>& entries, const std::string& name) {
  for (const UserPin& entry : entries)
    if (fitkit::StrEqual(entry.name.c_str(), name.c_str()) == 1) return &entry;
  return nullptr;
}

const UserPin* EntryNumbered(const fitkit::List<UserPin>& entries, int number) {
  for (const UserPin& entry : entries)
    if (entry.pin == number) return &entry;
  return nullptr;
}

// A node number that names a place of the device (see the header).
bool NodeNumberNamesASite(CpldRun& run, int number) {
  // Only a lower bound is tested: with a base of 300, node 605 passes here too.
  if (number >= run.device.foldback_node_base) return true;
  const PackageData* package = DevCurrentPackage(run);
  if (package != nullptr && number <= package->pin_count) return true;
  // A number the device hook translates is one it knows; one returned unchanged counts as naming
  // no place.
  return DevHooks(run.device).PreassignNumber(number) != number;
}

}  // namespace

void FitDesignPins(CpldRun& run) {
  // Taken before the loop appends, so the lookups compare against the command line, not against
  // design entries added earlier.
  const fitkit::List<UserPin> command_line = run.kit.UserPinList;
  for (const fitkit::PinPreassignment& wanted : run.RunSettings().preassignments) {
    if (wanted.number == 0) continue;
    const std::string number = std::to_string(wanted.number);
    if (wanted.is_pin == 0 && !NodeNumberNamesASite(run, wanted.number)) {
      FitReport(run, "Note : node " + wanted.name + " : number " + number +
                         " names no pin or node of the device, the fitter places it\n");
      continue;
    }
    // The name is tested before the number: if both sides give `a` pin 5, the entry is dropped
    // silently here instead of being reported below as taken by itself.
    if (const UserPin* given = EntryNamed(command_line, wanted.name)) {
      if (given->pin != wanted.number)
        FitLogBoth(run, "Note : " + wanted.name + " : the command line's " + std::to_string(given->pin) +
                            " replaces the design's " + number + "\n");
      continue;
    }
    if (const UserPin* taken = EntryNumbered(command_line, wanted.number)) {
      FitLogBoth(run, "Note : " + wanted.name + " : the design's " + number + " is given to " + taken->name +
                          " by the command line, the fitter places " + wanted.name + "\n");
      continue;
    }
    run.kit.UserPinList.add({wanted.name, wanted.number, 0, wanted.is_pin == 1});
  }
}

}  // namespace drom::cpld
