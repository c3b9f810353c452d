// The device's side of the kit's host: timing of the post-fit model and the package code.
#include "fitters/cpld/core/cpld_host.hpp"
#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/devices/device_pins.hpp"
#include "fitters/cpld/devices/device_timing.hpp"
#include "fitters/kit/simout/sim_model.hpp"

namespace drom::cpld {

int DevSpeedIndex(CpldRun& run) {
  const int index = run.RunSettings().speed_grade;
  // A speed grade outside 0 to 4 falls back to column 0, so each row lookup made with this index
  // stays inside its table.
  return index >= 0 && index < kSpeedIndexCount ? index : 0;
}

// Writes a delay into the input ports of one cell, chosen by cell kind and connection number, and
// returns the cell's port count, not the number of delays set. A port that no case matches keeps
// the delay it had.
int DevNodeDelays(const SpeedTables& speed, int speed_index, fitkit::SimCell& cell, int mode) {
  using namespace fitkit;
  const auto at = [speed_index](const SpeedRow& row) { return row[static_cast<std::size_t>(speed_index)]; };
  const int leaf_mode0 = at(speed.leaf_mode0) + at(speed.leaf_base);
  const int count = cell.ports.count();
  // Positions count from 1 and the first port is never given a delay. Connection numbers start
  // after it, so position 2 is connection 1 and position 5 is connection 4.
  for (int position = 2; position <= count; ++position) {
    SimPort& port = cell.ports.at(position);
    if (port.direction == kSimPortOutput) continue;
    const int connection = position - 1;
    switch (cell.kind) {
      case kSimBuf:  // a variable leaf
        // Mode 0 adds leaf_base to its entry, as mode 3 does, while mode 1 uses its entry alone.
        // Any other mode leaves the port untouched.
        if (mode == 0) port.delay = leaf_mode0;
        if (mode == 1) port.delay = at(speed.leaf_mode1);
        if (mode == 3) port.delay = at(speed.leaf_mode3) + at(speed.leaf_base);
        break;
      case kSimInv:
        port.delay = port.complemented_local ? at(speed.inverter) : leaf_mode0;
        break;
      case kSimAnd:
        port.delay = at(speed.and_gate);
        break;
      case kSimOr:
        // The count includes the port at position 1, so a cell with 7 ports gets the wide_or delay
        // and one with 6 gets 0.
        port.delay = count > 6 ? at(speed.wide_or) : 0;
        break;
      case kSimXor:
        port.delay = 0;
        break;
      case kSimTReg:
      case kSimDReg:
      case kSimLatch:
        if (connection == 2) port.delay = at(speed.register2);
        if (connection == 3) port.delay = at(speed.register3);
        if (connection == 4) port.delay = at(speed.register4);
        if (connection == 5) port.delay = at(speed.register5);
        break;
      case kSimTri:
        port.delay = connection == 1 ? at(speed.buffer1) : at(speed.buffer2);
        break;
      case kSimBibuf:
        if (connection == 1) port.delay = at(speed.buffer1);
        if (connection == 2) port.delay = at(speed.buffer2);
        break;
      default:
        break;
    }
  }
  return count;
}

void CpldHost::DevNodeDelays(fitkit::SimCell& cell, int mode) {
  // The cpld:: qualifier is needed: inside the class the plain name finds this member first and
  // hides the free function. Without speed tables the cell keeps its delays.
  if (run_.device.speed != nullptr) cpld::DevNodeDelays(*run_.device.speed, DevSpeedIndex(run_), cell, mode);
}

int CpldHost::DevSetupTime() {
  const SpeedTables* speed = run_.device.speed;
  return speed == nullptr ? 0 : speed->setup[static_cast<std::size_t>(DevSpeedIndex(run_))];
}

int CpldHost::DevHoldTime() {
  const SpeedTables* speed = run_.device.speed;
  return speed == nullptr ? 0 : speed->hold[static_cast<std::size_t>(DevSpeedIndex(run_))];
}

std::optional<std::string> CpldHost::DevPackageCode() {
  const PackageData* package = DevCurrentPackage(run_);
  // A package with an empty code is reported like an unknown package, so the kit never receives an
  // empty string.
  if (package == nullptr || package->code.empty()) return std::nullopt;
  return std::string(package->code);
}

}  // namespace drom::cpld
