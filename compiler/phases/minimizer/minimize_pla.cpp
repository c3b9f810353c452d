#include "compiler/phases/minimizer/minimize_pla.hpp"

namespace drom::minimizer {

void minimize_pla(Pla& pla, int level, MinimizerMessages& messages) {
  switch (level) {
    case 0:
    case 1:
      return;
    case 2:  // prime cover, then an irredundant cover
    case 3:  // the Presto passes, then verification against the cover as read
    case 4:  // the Espresso loop, then verification (consistency report when it fails)
      // PLACEHOLDER until the level implementations exist: the cover stays as read, so
      // the frames are written back with the terms they had. Each level replaces its
      // case here with a call of its own; a failed verification is fatal 1009.
      static_cast<void>(pla);
      return;
    default:
      messages.fatal(kInternalUnknownLevel, "unknown minimization level");
  }
}

}  // namespace drom::minimizer
