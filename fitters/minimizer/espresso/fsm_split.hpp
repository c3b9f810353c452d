#pragma once
// The split of a state-machine PLA (subcommand fsm).
#include "fitters/minimizer/espresso/espresso_run.hpp"
#include "fitters/minimizer/espresso/pla_record.hpp"

namespace drom::espresso {

// Splits the last variable (next state and outputs) of a PLA with two many-valued
// variables (present state, last variable) into next state and outputs; F and R are
// unravelled so that every cube names one present state.
void disassemble_pla(EspressoRun& run, PlaRecord& pla);

}  // namespace drom::espresso
