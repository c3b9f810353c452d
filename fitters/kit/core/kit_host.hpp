#pragma once
// What the kit asks of the fitter that drives it. The fitter overrides what it has; the
// defaults are neutral, so the kit runs on its own (tests, kit_run) with no fitter behind it.
namespace drom::fitkit {

struct Fct;

class KitHost {
 public:
  virtual ~KitHost() = default;

  // Adds the signals named by the fitter's foldback, XOR, soft-buffer and node-keeping
  // properties to the Fct's inputs, so that collapsing keeps them as signals.
  virtual void FctKeepPropertyNodes(Fct& /*fct*/, int /*flag*/) {}
};

}  // namespace drom::fitkit
