#pragma once
// Cubes and cover costs as text, and the cost traces.
#include <string>
#include <string_view>

#include "fitters/minimizer/cube/cube_space.hpp"
#include "fitters/minimizer/cube/set_family.hpp"
#include "fitters/minimizer/espresso/espresso_run.hpp"

namespace drom::espresso {

// A cube as a PLA cube line without its line end: binary variables by "?01-", other
// input variables as ' ' and "01" per part, the output variable as ' ' and map[0] or
// map[1] per part.
std::string cube_to_text(const cube::CubeStructure& cs, const cube::Word* c, std::string_view output_map);
// cube_to_text with the output map "01".
std::string cube_to_string(const cube::CubeStructure& cs, const cube::Word* c);

// The cost of a cover over the whole cube space: cubes, input literals, output parts,
// parts of the other variables (held parts of a many-valued one, missing parts otherwise),
// total and primes.
void pla_cover_cost(const cube::CubeStructure& cs, const cube::SetFamily& cover, cube::CoverCost& cost);
// "c=%d(%d) in=%d out=%d tot=%d" for a binary space with one output variable, else
// "c=%d(%d) in=%d mv=%d out=%d".
std::string cover_cost_format(const cube::CubeStructure& cs, const cube::CoverCost& cost);
// The cost of a cover, formatted.
std::string cover_cost_text(const cube::CubeStructure& cs, const cube::SetFamily& cover);

// "%ld.%02ld sec" of a time in milliseconds.
std::string format_time(long ms);

// "# %s\tCost is %s\n" on run.out, flushed.
void print_cost(EspressoRun& run, const cube::SetFamily& cover, std::string_view name);
// "# %s\tTime was %s, cost is %s\n" on run.out, flushed.
void print_time_and_cost(EspressoRun& run, const cube::SetFamily& cover, std::string_view name, long elapsed);

}  // namespace drom::espresso
