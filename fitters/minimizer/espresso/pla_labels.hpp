#pragma once
// Labels of a PLA record.
#include "fitters/minimizer/espresso/espresso_run.hpp"
#include "fitters/minimizer/espresso/pla_record.hpp"

namespace drom::espresso {

// An array of empty labels, one per part of the cube space, when the record has none.
void pla_labels_alloc(const EspressoRun& run, PlaRecord& pla);
// Every missing label made up: "v%d.bar" and "v%d" on the parts of binary variable v,
// "v%d.%d" (variable, part index) on the others.
void pla_default_labels(const EspressoRun& run, PlaRecord& pla);

}  // namespace drom::espresso
