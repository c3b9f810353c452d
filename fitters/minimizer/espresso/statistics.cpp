// Time and call statistics of the minimization phases.
#include "fitters/minimizer/espresso/statistics.hpp"

#include <array>
#include <cstdio>

#include "fitters/minimizer/espresso/cover_text.hpp"

namespace drom::espresso {

namespace {

// Keeps a row of time and calls for each phase in run.stats.rows, indexed by category number.
// reset_statistics copies these names into the rows, and the other two functions print them from
// there, so the order here must match the category constants.
constexpr std::array<const char*, kStatCategories> kCategoryNames{
    "READ       ", "COMPL      ", "",
    "ESSEN      ", "EXPAND     ", "IRRED      ",
    "REDUCE     ", "EXPAND_GASP", "IRRED_GASP ",
    "REDUCE_GASP", "PRIMES     ", "MINCOV     ",
    "MV_REDUCE  ", "RAISE_IN   ", "VERIFY     ",
    "WRITE      ",
};

}  // namespace

void reset_statistics(EspressoRun& run) {
  for (std::size_t i = 0; i < kCategoryNames.size(); ++i) run.stats.rows[i].name = kCategoryNames[i];
}

void statistics_record(EspressoRun& run, long start, int category, const cube::SetFamily& cover,
                       cube::CoverCost& cost) {
  auto& row = run.stats.rows[static_cast<std::size_t>(category)];
  const long elapsed = cpu_time_now() - start;
  row.time_ms += elapsed;
  row.calls += 1;
  pla_cover_cost(run.ctx.cube, cover, cost);
  if (run.settings.trace_mode) {
    run.out << "# " << row.name << "\tTime was " << format_time(elapsed) << ", cost is "
            << cover_cost_format(run.ctx.cube, cost) << '\n';
    run.out.flush();
  }
}

void print_statistics(EspressoRun& run) {
  // Starting at 1 keeps the divisions below defined when every recorded time is 0.
  long total = 1;
  for (const auto& row : run.stats.rows) total += row.time_ms;
  for (const auto& row : run.stats.rows) {
    if (row.calls == 0) continue;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%2ld call(s) for ", row.calls);
    char percent[32];
    // Integer arithmetic gives one truncated decimal. With a row at 333 and a total of 1000, 33300
    // / 1000 is 33, and the remainder 300 * 10 / 1000 gives 3, printed as 33.3%.
    std::snprintf(percent, sizeof percent, " (%2ld.%01ld%%)", row.time_ms * 100 / total,
                  (row.time_ms * 100 % total) * 10 / total);
    run.out << "# " << row.name << '\t' << buffer << format_time(row.time_ms) << percent << '\n';
  }
}

}  // namespace drom::espresso
