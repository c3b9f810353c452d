#pragma once
// Checks that a result still implements its function, and that the three sets of a PLA
// fit together. Messages go to the run's output; the results say whether a check failed.
#include "fitters/minimizer/cube/set_family.hpp"
#include "fitters/minimizer/espresso/espresso_run.hpp"
#include "fitters/minimizer/espresso/pla_record.hpp"

namespace drom::espresso {

// Every cube of F covered by Fold + Dold and every cube of Fold by F + Dold. Prints
// "some minterm in F is not covered by Fold u Dold" or "some minterm in Fold is not
// covered by F u Dold" (with verbose_debug followed by every cube that fails). True when
// either test failed.
bool verify_cover(EspressoRun& run, cube::SetFamily& F, cube::SetFamily& Fold, cube::SetFamily& Dold);

// The three pairwise intersections and the union of ON-set, DC-set and OFF-set, reported
// line by line on the run's output (with verbose_debug the offending cubes too). True when
// any test failed.
bool check_set_consistency(EspressoRun& run, PlaRecord& pla);

// Compares two PLAs by their labels: PLA1's columns are put in PLA2's order, then F of
// PLA2 is verified against F and D of PLA1. Nonzero when they differ or cannot be compared
// (messages on the run's error stream).
int PLA_verify(EspressoRun& run, PlaRecord& pla1, PlaRecord& pla2);
// F, R, D and the labels of pla1 permuted into the part order of pla2's labels.
void pla_permute_by_labels(EspressoRun& run, PlaRecord& pla1, PlaRecord& pla2);

}  // namespace drom::espresso
