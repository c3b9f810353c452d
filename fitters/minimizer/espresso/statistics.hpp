#pragma once
// Time and call statistics of the minimization phases (EspressoRun::stats). The clock of
// the minimizer always reads 0, so every time is 0.00 sec; the call counts are real.
#include "fitters/minimizer/cube/cube_space.hpp"
#include "fitters/minimizer/cube/set_family.hpp"
#include "fitters/minimizer/espresso/espresso_run.hpp"

namespace drom::espresso {

// The minimizer's clock: always 0 milliseconds.
inline long cpu_time_now() { return 0; }

// Sets the category names (counts and times are kept).
void reset_statistics(EspressoRun& run);
// Adds the time since start and one call to the category, computes the cost of the
// cover into cost and, with trace_mode, prints "# %s\tTime was %s, cost is %s\n".
void statistics_record(EspressoRun& run, long start, int category, const cube::SetFamily& cover,
                       cube::CoverCost& cost);
// One line per category with calls: "# %s\t%2d call(s) for %s (%2d.%01d%%)\n".
void print_statistics(EspressoRun& run);

}  // namespace drom::espresso
