#include "fitters/kit/core/timers.hpp"

namespace drom::fitkit {
namespace {

// Both clocks read the calendar time in whole seconds, as the difference from the run's
// first reading (which itself reads 0).
double ClockReading(KitRun& run) {
  const std::time_t now = run.clock();
  if (!run.first_clock_reading) run.first_clock_reading = now;
  return static_cast<double>(now - *run.first_clock_reading);
}

}  // namespace

void TimerInit(KitRun& run) {
  ClockReading(run);
  run.timers[kElapsedBase] = ClockReading(run);
  run.timers[kCommandCpu] = run.timers[kCommandElapsed] = 0;
  run.timers[kTotalCpu] = run.timers[kTotalElapsed] = 0;
}

void TimerUpdate(KitRun& run) {
  const double cpu = ClockReading(run);
  run.timers[kCommandCpu] = cpu - run.timers[kTotalCpu];
  run.timers[kTotalCpu] = cpu;
  const double elapsed = ClockReading(run) - run.timers[kElapsedBase];
  run.timers[kCommandElapsed] = elapsed - run.timers[kTotalElapsed];
  run.timers[kTotalElapsed] = elapsed;
}

void TimerPrint(KitRun&, std::ostream&) {}

}  // namespace drom::fitkit
