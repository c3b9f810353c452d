#pragma once
// The "# PLA is ..." summary of -s.
#include "fitters/minimizer/espresso/espresso_run.hpp"
#include "fitters/minimizer/espresso/pla_record.hpp"

namespace drom::espresso {

// Sizes, the costs of F, R and D, phase, pairs and symbolic groups on run.out, flushed.
void pla_print_summary(EspressoRun& run, const PlaRecord& pla);

}  // namespace drom::espresso
