#pragma once
// The one place where a minimization level is chosen for a PLA built from frames.
#include "compiler/phases/minimizer/minimizer_messages.hpp"
#include "compiler/phases/minimizer/pla.hpp"

namespace drom::minimizer {

// Minimizes the PLA's F at `level` (F is replaced by the minimized cover; D and R are
// read). Levels 0 and 1 leave F as it is; a level other than 0 to 4 is fatal 1021.
void minimize_pla(Pla& pla, int level, MinimizerMessages& messages);

}  // namespace drom::minimizer
