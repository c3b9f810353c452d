#pragma once
// What the kit asks of the fitter that drives it. The fitter overrides what it has; the
// defaults are neutral, so the kit runs on its own (tests, kit_run) with no fitter behind it.
#include <sstream>

#include "fitters/kit/core/fit_run_settings.hpp"

namespace drom::fitkit {

struct Fct;

class KitHost {
 public:
  virtual ~KitHost() = default;

  // Adds the signals named by the fitter's foldback, XOR, soft-buffer and node-keeping
  // properties to the Fct's inputs, so that collapsing keeps them as signals.
  virtual void FctKeepPropertyNodes(Fct& /*fct*/, int /*flag*/) {}

  // The fitter's run settings, which the design's "#$" lines change. The default is the
  // host's own record, so a run without a fitter has settings of its own.
  virtual FitRunSettings& fit_run_settings() { return run_settings_; }

  // The fitting report stream. The default collects the text in the host.
  virtual std::ostream& fit_report() { return report_; }
  std::string report_text() const { return report_.str(); }

 private:
  FitRunSettings run_settings_;
  std::ostringstream report_;
};

}  // namespace drom::fitkit
