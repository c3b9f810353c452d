// Cubes and cover costs as text, and the cost traces.
#include "fitters/minimizer/espresso/cover_text.hpp"

#include <cstdio>

#include "fitters/minimizer/espresso/statistics.hpp"

namespace drom::espresso {

// Turns cubes and cover costs into text and writes the cost lines of the trace. The cost path
// counts missing parts per variable, converts them to literals and part counts, formats the totals
// and hands the string to the print functions, which flush run.out. The binary variables must come
// first in the cube structure, because the loops split at num_binary_vars.
std::string cube_to_text(const cube::CubeStructure& cs, const cube::Word* c, std::string_view output_map) {
  std::string text;
  text.reserve(static_cast<std::size_t>(cs.size) + static_cast<std::size_t>(cs.num_vars));
  for (int v = 0; v < cs.num_binary_vars; ++v) {
    const int part = cs.first_part[static_cast<std::size_t>(v)];
    // The first part adds 1 and the second adds 2, which indexes "?01-": only the first part gives
    // '0', only the second '1', both '-', and neither '?'.
    const int bits = (cube::set_has_part(c, part) ? 1 : 0) + (cube::set_has_part(c, part + 1) ? 2 : 0);
    text.push_back("?01-"[bits]);
  }
  for (int v = cs.num_binary_vars; v < cs.num_vars; ++v) {
    const auto vi = static_cast<std::size_t>(v);
    const bool output = v == cs.output_var;
    text.push_back(' ');
    for (int i = cs.first_part[vi]; i <= cs.last_part[vi]; ++i) {
      const bool has = cube::set_has_part(c, i);
      // The map needs at least two characters: index 0 for a missing part, 1 for a held one.
      text.push_back(output ? output_map[has ? 1 : 0] : (has ? '1' : '0'));
    }
  }
  return text;
}

std::string cube_to_string(const cube::CubeStructure& cs, const cube::Word* c) {
  return cube_to_text(cs, c, "01");
}

void pla_cover_cost(const cube::CubeStructure& cs, const cube::SetFamily& cover, cube::CoverCost& cost) {
  // The cost is reset first, so a reused object carries nothing over and a space without variables
  // reports only its cubes.
  cost = cube::CoverCost{};
  cost.cubes = cover.count;
  if (cs.num_vars == 0) return;
  // Counts, per variable, the parts missing over all cubes.
  std::vector<int> var_zeros(static_cast<std::size_t>(cs.num_vars), 0);
  for (int k = 0; k < cover.count; ++k) {
    const cube::Word* p = cover.set_at(k);
    if (cube::set_has_flag(p, cube::kPrimeFlag)) ++cost.primes;
    for (int v = 0; v < cs.num_vars; ++v) {
      const auto vi = static_cast<std::size_t>(v);
      for (int i = cs.first_part[vi]; i <= cs.last_part[vi]; ++i)
        if (!cube::set_has_part(p, i)) ++var_zeros[vi];
    }
  }
  for (int v = 0; v < cs.num_vars; ++v) {
    const auto vi = static_cast<std::size_t>(v);
    const int parts = cs.last_part[vi] - cs.first_part[vi] + 1;
    // A binary variable costs one literal for each missing part, so '-' is free. Held parts are
    // all parts less the missing ones: 3 cubes with 4 output parts and 5 missing give 12 - 5 = 7.
    if (v < cs.num_binary_vars)
      cost.in += var_zeros[vi];
    else if (v == cs.output_var)
      cost.out = cover.count * parts - var_zeros[vi];
    else
      cost.mv += cs.is_mv[vi] != 0 ? cover.count * parts - var_zeros[vi] : var_zeros[vi];
  }
  cost.total = cost.in + cost.out + cost.mv;
}

std::string cover_cost_format(const cube::CubeStructure& cs, const cube::CoverCost& cost) {
  char buffer[160];
  // When the output is the only non-binary variable, mv is 0 and the total is shown instead. The
  // number in brackets is the cubes not flagged prime.
  if (cs.num_vars - cs.num_binary_vars == 1 && cs.output_var >= 0)
    std::snprintf(buffer, sizeof buffer, "c=%d(%d) in=%d out=%d tot=%d", cost.cubes, cost.cubes - cost.primes,
                  cost.in, cost.out, cost.total);
  else
    std::snprintf(buffer, sizeof buffer, "c=%d(%d) in=%d mv=%d out=%d", cost.cubes, cost.cubes - cost.primes,
                  cost.in, cost.mv, cost.out);
  return buffer;
}

std::string cover_cost_text(const cube::CubeStructure& cs, const cube::SetFamily& cover) {
  cube::CoverCost cost;
  pla_cover_cost(cs, cover, cost);
  return cover_cost_format(cs, cost);
}

// Hundredths are cut, not rounded: 12345 ms gives "12.34 sec", and 1050 ms gives "1.05 sec" thanks
// to the zero padding.
std::string format_time(long ms) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%ld.%02ld sec", ms / 1000, (ms % 1000) / 10);
  return buffer;
}

void print_cost(EspressoRun& run, const cube::SetFamily& cover, std::string_view name) {
  run.out << "# " << name << "\tCost is " << cover_cost_text(run.ctx.cube, cover) << '\n';
  run.out.flush();
}

void print_time_and_cost(EspressoRun& run, const cube::SetFamily& cover, std::string_view name,
                         long elapsed) {
  run.out << "# " << name << "\tTime was " << format_time(elapsed) << ", cost is "
          << cover_cost_text(run.ctx.cube, cover) << '\n';
  run.out.flush();
}

}  // namespace drom::espresso
