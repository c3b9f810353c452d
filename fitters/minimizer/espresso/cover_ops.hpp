#pragma once
// The Espresso run's side of the shared cube routines: their debug printing.
#include "fitters/minimizer/espresso/espresso_run.hpp"
#include "fitters/minimizer/unate/unate_policy.hpp"

namespace drom::espresso {

// Connects the traces of the recursive cube routines (complement, simplification, tautology,
// sharp) to the run: each topic follows its debug bit of run.settings at the time of the call
// (COMPL, TAUT, SHARP), the verbose variant verbose_debug; lists and covers are printed by
// debug_print_cube_list, debug_print_cube_list_short and debug_print_cover, cubes by
// cube_to_string, other lines as they are, all on run.out and flushed. Call it once for
// run.min.unate (the policy keeps references to run).
void attach_unate_trace(EspressoRun& run, cube::UnatePolicy& policy);

}  // namespace drom::espresso
