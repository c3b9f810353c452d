// The user's pin and node pre-assignments: lookups, the checks at the start of a pass and
// the drop of node assignments.
#include "fitters/cpld/globals/preassign.hpp"

#include <cstddef>
#include <string>
#include <vector>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/devices/device_model.hpp"
#include "fitters/cpld/devices/device_pins.hpp"
#include "fitters/cpld/place/site_table.hpp"
#include "fitters/kit/core/str.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/fct_services.hpp"
#include "fitters/kit/fct/var_ops.hpp"

namespace drom::cpld {

using namespace fitkit;

namespace {

bool ListHas(const List<int>& list, int value) {
  for (int item : list)
    if (item == value) return true;
  return false;
}

// Removes the entries the predicate picks, keeping the order of the others.
template <class Pred>
void UserPinsRemoveIf(CpldRun& run, Pred pred) {
  std::erase_if(run.kit.UserPinList.items(), pred);
}

// The pin, or node, as the user wrote it.
std::string PlaceText(CpldRun& run, int number) {
  return (number >= run.device.foldback_node_base ? "node " : "pin ") + std::to_string(number);
}

// The package's pin count (0 for a name no package of the build has).
int PackagePinCount(CpldRun& run) {
  const PackageData* package = DevCurrentPackage(run);
  return package != nullptr ? package->pin_count : 0;
}

// PinNumberValid for an entry; a "#$ PINS" entry of the design names a package pin and is
// never read as a node number.
bool DesignPinNumberValid(CpldRun& run, UserPin& pin) {
  if (pin.design_pin && (pin.pin >= run.device.foldback_node_base || pin.pin > PackagePinCount(run)))
    return false;
  return PinNumberValid(run, pin.pin);
}

// Why a number names no site: as the user wrote it (`given`).
std::string NoSiteReason(CpldRun& run, const UserPin& pin, int given) {
  const PackageData* package = DevCurrentPackage(run);
  const std::string name = package != nullptr ? std::string(package->name) : run.RunSettings().device_name;
  if (given >= run.device.foldback_node_base || (!pin.design_pin && pin.pin != given))
    return "the " + name + " has no such node";
  if (given <= 0 || package == nullptr || given > package->pin_count) return "the " + name + " has no such pin";
  return "it is no input or output pin of the " + name + " (a supply pin)";
}

// The name of the entry before position `before` that takes the number.
std::string EntryOfNumber(const std::vector<UserPin>& pins, std::size_t before, int number) {
  for (std::size_t k = 0; k < before; ++k)
    if (pins[k].pin == number) return pins[k].name;
  return "another signal";
}

// The pin is one of the package's dedicated inputs (global clocks, clear, output enables),
// which take no output.
bool IsDedicatedInputPin(CpldRun& run, int number) {
  if (number <= 0 || number >= run.device.foldback_node_base) return false;
  for (const McSite& site : Sites(run))
    if (site.pin == number) return site.macrocell == 0;
  return false;
}

}  // namespace

UserPin* PreassignmentOf(CpldRun& run, std::string_view name) {
  if (!run.driver.preassign_in_force) return nullptr;
  const std::string text(name);
  for (UserPin& pin : run.kit.UserPinList)
    if (StrEqual(pin.name.c_str(), text.c_str())) return &pin;
  return nullptr;
}

bool NumberPreassigned(CpldRun& run, int number) {
  if (!run.driver.preassign_in_force) return false;
  for (const UserPin& pin : run.kit.UserPinList)
    if (pin.pin == number) return true;
  return false;
}

bool PinNumberValid(CpldRun& run, int& number) {
  // A build may number its nodes in its own way (the QZV7120 from the package's pin count).
  number = DevHooks(run.device).PreassignNumber(number);
  // Macrocells without a pin and dedicated inputs carry 0 in the fields compared below, so
  // a number that comes to 0 names nothing.
  const int buried = run.device.buried_node_base, foldback = run.device.foldback_node_base;
  const bool is_node = number >= foldback;
  const int wanted = number >= buried ? number - buried : is_node ? number - foldback : number;
  if (wanted <= 0) return false;
  for (const McSite& site : Sites(run))
    if ((is_node ? site.macrocell : site.pin) == wanted) return true;
  return false;
}

bool PinPreassignCheck(CpldRun& run, const Fct& fct) {
  const FitRunSettings& settings = run.RunSettings();
  const List<int> jtag = settings.jtag ? DevJtagPins(run) : List<int>();
  const List<int> power_down = settings.pd1 || settings.pd2 ? DevPowerDownPins(run) : List<int>();
  auto& pins = run.kit.UserPinList.items();
  List<int> used;
  for (std::size_t i = 0; i < pins.size();) {
    UserPin& pin = pins[i];
    const Var* var = FctVarFromName(fct, pin.name);
    if (var == nullptr) {
      pins.erase(pins.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    const int given = pin.pin;
    std::string message, reason;
    if (!DesignPinNumberValid(run, pin)) {
      message = "## ERROR : Bad user pin assignement : ";
      reason = NoSiteReason(run, pin, given);
    } else if (ListHas(used, pin.pin)) {
      message = "## ERROR : Pin used more than once : ";
      reason = "it is given to " + EntryOfNumber(pins, i, pin.pin) + " as well";
    } else if (ListHas(jtag, pin.pin)) {
      message = "## ERROR : Pin assigned to jtag's pin : ";
      reason = "a JTAG pin";
    } else if (settings.pd1 && power_down.count() >= 1 && pin.pin == power_down.at(1)) {
      message = "## ERROR : Pin assigned to power down pin 1: ";
      reason = "power-down pin 1";
    } else if (settings.pd2 && power_down.count() >= 2 && pin.pin == power_down.at(2)) {
      message = "## ERROR : Pin assigned to power down pin 2: ";
      reason = "power-down pin 2";
    } else if (!FctIsInput(fct, var->id) && IsDedicatedInputPin(run, pin.pin)) {
      message = "## ERROR : Bad user pin assignement : ";
      reason = "a dedicated input pin, which takes no output";
    }
    if (!message.empty()) {
      FitReport(run, message + std::to_string(pin.pin) + "\n");
      // The line above names the number only: say which signal and why, on the console too.
      FitLogBoth(run, "## ERROR : " + pin.name + " can not be placed on " + PlaceText(run, given) + ": " +
                          reason + "\n");
      return false;
    }
    used.add(pin.pin);
    ++i;
  }
  // Foldback-node numbers have been checked; placement does not take them.
  const int foldback = run.device.foldback_node_base, buried = run.device.buried_node_base;
  UserPinsRemoveIf(run, [&](const UserPin& pin) { return pin.pin >= foldback && pin.pin < buried; });
  return true;
}

void NodeAssignDrop(CpldRun& run, const Fct& fct) {
  UserPinsRemoveIf(run, [&run, &fct](const UserPin& pin) {
    const Var* var = FctVarFromName(fct, pin.name);
    return var == nullptr || FctVarIsBuried(run.kit, fct, *var);
  });
}

}  // namespace drom::cpld
