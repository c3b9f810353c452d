#pragma once
// The run's timers: command and accumulated times, read from the run's clock in whole
// seconds since its first reading.
#include <iosfwd>

#include "fitters/kit/core/kit_run.hpp"

namespace drom::fitkit {

enum TimerIndex { kCommandCpu = 0, kCommandElapsed = 1, kTotalCpu = 2, kTotalElapsed = 3, kElapsedBase = 4 };

void TimerInit(KitRun& run);
void TimerUpdate(KitRun& run);
void TimerPrint(KitRun& run, std::ostream& stream);  // prints nothing (the print mode is 0)

}  // namespace drom::fitkit
