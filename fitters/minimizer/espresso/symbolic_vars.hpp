#pragma once
// Symbolic inputs and outputs turned into many-valued variables, and a don't-care input
// turned into don't-care terms.
#include "fitters/minimizer/espresso/espresso_run.hpp"
#include "fitters/minimizer/espresso/pla_record.hpp"

namespace drom::espresso {

// Replaces the binary inputs of every ".symbolic" group by one variable of 2^n parts.
void map_symbolic_inputs(EspressoRun& run, PlaRecord& pla);
// Replaces the output parts of every ".symbolic-output" group by a one-hot variable of
// 2^n parts (R becomes empty).
void map_symbolic_output(EspressoRun& run, PlaRecord& pla);
// A binary input labelled DONT_CARE (or DONTCARE, dont_care, dontcare) becomes
// don't-care terms in D and is removed from the cube space.
void map_dont_care_input(EspressoRun& run, PlaRecord& pla);

}  // namespace drom::espresso
