#pragma once
// The cover steps as the minimization drivers call them: one place that binds the drivers
// to the expand, reduce, irredundant, gasp and sparse steps, to the cost of a cover and to
// the statistics records of a run. Each step takes the cover it changes and returns the
// new one; D and R are kept.
#include <string>
#include <string_view>

#include "fitters/minimizer/cube/cube_space.hpp"
#include "fitters/minimizer/cube/set_family.hpp"
#include "fitters/minimizer/espresso/espresso_run.hpp"

namespace drom::espresso::drive {

using cube::CoverCost;
using cube::Family;
using cube::SetFamily;
using cube::Word;

// The six fields of the cost of F in the run's cube space.
void cost_of(EspressoRun& run, const SetFamily& F, CoverCost& cost);
// "c=%d(%d) in=%d out=%d tot=%d" (binary inputs with one output variable), else
// "c=%d(%d) in=%d mv=%d out=%d".
std::string cost_text(EspressoRun& run, const SetFamily& F);
// One call of a statistics category: calls + 1, the cost of F into cost, and under -t the
// line "# <name>\tTime was 0.00 sec, cost is <cost>".
void record(EspressoRun& run, int category, const SetFamily& F, CoverCost& cost);
// "# %s\tCost is %s\n" and "# %s\tTime was %s, cost is %s\n" on the run's output.
void print_cost(EspressoRun& run, const SetFamily& F, std::string_view name);
void print_time_and_cost(EspressoRun& run, const SetFamily& F, std::string_view name);
// A cube as PLA text (inputs, then the other variables' parts as '0'/'1').
std::string cube_text(EspressoRun& run, const Word* c);

Family expand(EspressoRun& run, Family F, SetFamily& R);
Family irredundant(EspressoRun& run, Family F, SetFamily& D);
Family reduce(EspressoRun& run, Family F, SetFamily& D);
Family last_gasp(EspressoRun& run, Family F, SetFamily& D, SetFamily& R, CoverCost& cost);
Family super_gasp(EspressoRun& run, Family F, SetFamily& D, SetFamily& R, CoverCost& cost);
Family make_sparse(EspressoRun& run, Family F, SetFamily& D, SetFamily& R);
// The ON-set simplified by the unate recursive paradigm (fewer or equal cubes, same function).
Family simplify(EspressoRun& run, Family F);
// Removes the essential primes from F, joins them to D and returns them.
Family essential_primes(EspressoRun& run, Family& F, Family& D);

}  // namespace drom::espresso::drive
