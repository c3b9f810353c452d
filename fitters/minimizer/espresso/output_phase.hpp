#pragma once
// The choice of output phases: each output implemented as itself or as its complement,
// whichever lets the whole cover be smaller.
//
// The search doubles every output in question into a positive and a negative part,
// minimizes the doubled PLA once, and then finds the largest set of cubes that can go when
// each output keeps only one of its two parts (a covering problem solved over a table
// built per output and joined by pairwise intersections).
#include "fitters/minimizer/cube/set_family.hpp"
#include "fitters/minimizer/espresso/espresso_run.hpp"
#include "fitters/minimizer/espresso/pla_record.hpp"

namespace drom::espresso {

// Subcommand opo: the phase search with the strategy bits (0 skip-sparse, 1 repeated, 2
// exact), then the PLA in the phase found and minimized.
void optimize_output_phase(EspressoRun& run, PlaRecord& pla, int strategy);
// The search one output at a time; the PLA's phase (full at the start) loses each output
// found better negative.
void opo_loop(EspressoRun& run, PlaRecord& pla);
// One search over the outputs from `first` on, on copies of the PLA in `phase` (empty:
// none). Returns the phase found (a full cube less the negative outputs).
cube::PartSetBuffer opo_setup_and_run(EspressoRun& run, PlaRecord& pla, int first,
                                      const cube::PartSetBuffer& phase);
// The PLA doubled: every output from `first` on gets a negative part behind the outputs.
// Fatal "output_phase_setup: must have an output" without an output variable.
void output_phase_setup(EspressoRun& run, PlaRecord& pla, int first);
// F and R exchanged for the outputs missing from the PLA's phase; D unchanged.
void apply_output_phase(EspressoRun& run, PlaRecord& pla);
// Subcommand opoall: every phase of the outputs first..last tried, the smallest result kept.
void opo_repeated(EspressoRun& run, PlaRecord& pla, int first, int last, int strategy);
// F := exact_minimize (name "EXACT") when the exact setting of the phase search is on,
// else espresso_minimize ("ESPRESSO  "); under -s the time-and-cost line.
void minimize_by_mode(EspressoRun& run, PlaRecord& pla);

// The table of the search (output_phase_table.cpp). Parts pos and neg are part numbers.
// Removes from phase every doubled output best negative and returns the cubes of F kept.
cube::Family opo_build_table(EspressoRun& run, cube::Word* phase, cube::SetFamily& F, cube::SetFamily& D,
                             int first);
cube::Family opo_recurse(EspressoRun& run, cube::SetFamily& F, cube::SetFamily& D,
                         const cube::Word* selection, int n, int first, int last);
cube::Family opo_leaf_table(EspressoRun& run, const cube::SetFamily& F, const cube::Word* selection, int pos,
                            int neg);
cube::Family opo_combine(EspressoRun& run, cube::SetFamily& F, cube::SetFamily& D,
                         const cube::Word* selection, int pos, int neg);
cube::Family opo_cover_table(EspressoRun& run, cube::SetFamily& F, cube::SetFamily& D,
                             const cube::Word* selection, int part);

}  // namespace drom::espresso
