#pragma once
// What the kit asks of the fitter that drives it. The fitter overrides what it has; the
// defaults are neutral, so the kit runs on its own (tests, kit_run) with no fitter behind it.
#include <cstdlib>
#include <string>

namespace drom::fitkit {

struct Fct;

class KitHost {
 public:
  virtual ~KitHost() = default;

  // Adds the signals named by the fitter's foldback, XOR, soft-buffer and node-keeping
  // properties to the Fct's inputs, so that collapsing keeps them as signals.
  virtual void FctKeepPropertyNodes(Fct& /*fct*/, int /*flag*/) {}

  // The fitter's library directory, ending in a separator: the second place where the
  // library load command looks for a library file. By default FITTERDIR followed by '/'
  // (a lone '/' when FITTERDIR is unset).
  virtual std::string FitLibraryDirectory() {
    const char* dir = std::getenv("FITTERDIR");
    return std::string(dir != nullptr ? dir : "") + "/";
  }
};

}  // namespace drom::fitkit
