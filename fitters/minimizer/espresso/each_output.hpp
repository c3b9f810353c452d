#pragma once
// Minimization of each output by itself, in its own phase or in the better of both.
#include <functional>

#include "fitters/minimizer/cube/set_family.hpp"
#include "fitters/minimizer/espresso/espresso_run.hpp"
#include "fitters/minimizer/espresso/pla_record.hpp"

namespace drom::espresso {

// A new family with the cubes of cover holding the output part `part` (a part number of
// the cube space), each with all output parts set.
cube::Family sf_select_output(EspressoRun& run, const cube::SetFamily& cover, int part);
// In every cube all output parts cleared and `part` set; returns cover.
cube::Family sf_restore_output(EspressoRun& run, cube::Family cover, int part);

// A step of for_each_output: the single-output record and the output index; false stops
// the loop.
using OutputStep = std::function<bool(PlaRecord& single, int output)>;
// For each output i: a record with F, R and D selected for output i; first_step; F, R and
// D restored to output i; second_step; the record released.
void for_each_output(EspressoRun& run, PlaRecord& pla, const OutputStep& first_step,
                     const OutputStep& second_step);

// Each output minimized by itself (strategy 0 heuristic, 1 exact); F becomes the union.
void minimize_each_output(EspressoRun& run, PlaRecord& pla, int strategy);
// Each output minimized in both phases; the phase with fewer cubes is kept and recorded
// in the PLA's phase (negative outputs lack their part).
void minimize_each_output_both_phases(EspressoRun& run, PlaRecord& pla, int strategy);

}  // namespace drom::espresso
