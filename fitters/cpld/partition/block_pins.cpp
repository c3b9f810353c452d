// The pins a block offers the equations that need one: the pins of its macrocells in the
// package, less the JTAG and power-down pins while those functions are on and, in a
// pre-assigned design, less the pins the user gave to inputs.
#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/devices/device_model.hpp"
#include "fitters/cpld/devices/device_pins.hpp"
#include "fitters/cpld/globals/preassign.hpp"
#include "fitters/cpld/partition/block_fill.hpp"
#include "fitters/cpld/place/site_table.hpp"
#include "fitters/kit/core/list_ops.hpp"
#include "fitters/kit/fct/var_ops.hpp"

namespace drom::cpld {

using namespace fitkit;

namespace {

constexpr int kMcsPerBlock = 16;
constexpr int kFirstNodeNumber = 300;
constexpr int kFirstBuriedNumber = 600;

}  // namespace

int BlockPinCount(CpldRun& run, int block) {
  const FitRunSettings& settings = run.RunSettings();
  const List<int> jtag = settings.jtag ? DevJtagPins(run) : List<int>();
  const List<int> power_down = settings.pd1 || settings.pd2 ? DevPowerDownPins(run) : List<int>();
  int pins = 0;
  for (int k = 0; k < kMcsPerBlock; ++k) {
    const int pin = DevMcPin(run.device, settings.device_name, (block - 1) * kMcsPerBlock + k);
    if (pin == 0) continue;
    if (ListSearch(&jtag, pin, PtrEqual) == 0 && ListSearch(&power_down, pin, PtrEqual) == 0) ++pins;
  }
  return pins;
}

bool AssignmentInBlock(CpldRun& run, int number, int block) {
  const McSite* site = SiteByNumber(run, number);
  if (site == nullptr || site->pin == 0 || BlockOfNumber(run, number) != block) return false;
  return number < kFirstBuriedNumber || !NumberPreassigned(run, site->pin);
}

bool AssignedNodeUsesPin(CpldRun& run, std::string_view name) {
  if (!run.driver.preassign_in_force) return false;
  const int pos = ListSearch(&run.kit.UserPinList, name, AssignmentByName);
  if (pos == 0) return false;
  const McSite* site = SiteByNumber(run, run.kit.UserPinList.at(pos).pin);
  return site != nullptr && site->pin != 0 && !NumberPreassigned(run, site->pin);
}

int BlockFreePins(CpldRun& run, const Fct& fct, int block) {
  int pins = BlockPinCount(run, block);
  if (!run.driver.preassign_in_force) return pins;
  for (const UserPin& entry : run.kit.UserPinList) {
    if (entry.pin >= kFirstNodeNumber || VarFromNameInList(&fct.In, entry.name) == nullptr) continue;
    if (AssignmentInBlock(run, entry.pin, block)) --pins;
  }
  return pins;
}

}  // namespace drom::cpld
