#pragma once
// The speed-grade delays of the post-fit timing models (the kit's SimModel): the delay of
// each input connection of a cell, and the setup and hold times, from the build's tables at
// the run's speed index (0 to 4, from the tPD option; any other value counts as 0).
#include "fitters/cpld/devices/device_model.hpp"

namespace drom::fitkit {
struct SimCell;
}

namespace drom::cpld {

int DevSpeedIndex(CpldRun& run);

// Sets the delay of each input connection of the cell for the timing mode (0, 1 or 3) and
// returns the cell's connection count. Connections count from 0 (the output); outputs are
// skipped.
int DevNodeDelays(const SpeedTables& speed, int speed_index, fitkit::SimCell& cell, int mode);

}  // namespace drom::cpld
