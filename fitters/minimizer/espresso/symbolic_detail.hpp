#pragma once
// Shared by the symbolic rewrites: the label array after a rewrite.
#include <vector>

#include "fitters/minimizer/cube/part_set.hpp"
#include "fitters/minimizer/espresso/espresso_run.hpp"
#include "fitters/minimizer/espresso/pla_record.hpp"

namespace drom::espresso {

// Rebuilds pla.labels for a space of new_size parts: the kept parts before the output
// variable (of the space still in run.ctx), the groups' 2^n labels ("X%d" where a group
// gives none), then the kept output parts (part i + added of keep). Nothing without labels.
void relabel_symbolic_parts(const EspressoRun& run, PlaRecord& pla, const std::vector<SymbolicGroup>& groups,
                            const cube::Word* keep, int new_size, int old_size, int added);

}  // namespace drom::espresso
