#pragma once
// The report of outputs that implement the same function (or each other's complement).
#include "fitters/minimizer/cube/set_family.hpp"
#include "fitters/minimizer/espresso/espresso_run.hpp"
#include "fitters/minimizer/espresso/pla_record.hpp"

namespace drom::espresso {

// Prints "# Outputs %d and %d (%s and %s) are equivalent" (or with NOT) for every pair of
// outputs that match, or "# No outputs are equivalent".
void find_equivalent_outputs(EspressoRun& run, PlaRecord& pla);
// Every cube of B covered by A and every cube of A covered by B.
bool covers_equivalent(EspressoRun& run, cube::SetFamily& A, cube::SetFamily& B);

}  // namespace drom::espresso
