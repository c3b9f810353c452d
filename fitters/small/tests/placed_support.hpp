#pragma once
// A design placed in the device as one fitting pass does it, for the tests of the outputs
// that follow a fit: the PLA read and its view made (the compiler's type f complemented),
// the signal strategies, the design rule checks, the logic steps of the first sub-pass,
// the pre-assignment, the placement of the floating signals, CheckEquations and the
// programming of every macrocell.
#include <memory>
#include <sstream>
#include <string>

#include "fitters/small/design.hpp"
#include "fitters/small/device.hpp"
#include "fitters/small/fitter_settings.hpp"
#include "fitters/small/strategy.hpp"
#include "fitters/small/tests/design_support.hpp"

namespace drom::small::testing {

struct Placed {
  Built b;
  FitterSettings settings;
  std::unique_ptr<Device> device;
  const char* failed = nullptr;  // the step that failed; null when the design is placed
  std::ostringstream report;     // the report of the pass
  bool ignore_numbers = false;   // the pass that ignores the design's pin numbers

  Design& design() { return *b.design; }
};

// Places the PLA text; settings as given (ApplyDefaults fills the rest).
inline void place(Placed& p, const std::string& pla_text) {
  p.b.log.set_report(&p.report);
  build(p.b, pla_text, true);
  if (p.b.read != 0 || p.b.result != 0) {
    p.failed = "BuildClusters";
    return;
  }
  FitterSettings& s = p.settings;
  if (s.supporter == Supporter::Abel) s.supporter = Supporter::Drom;
  ApplyDefaults(s);
  Design& d = *p.b.design;
  Log& log = p.b.log;
  d.ApplySignalStrategies(s);
  d.RemoveUnusedSignals(s.sleep == 1 ? s.sleep_pin : std::string(), log);
  if (p.ignore_numbers) {
    for (const auto& c : d.clusters)
      if (s.sleep != 1 || c->name != s.sleep_pin) c->number = 0;
  }
  d.ApplySignalStrategies(s);
  if (d.DRC(s, log) != 0) {
    p.failed = "DRC";
    return;
  }
  d.AssignDedicatedInputs(s, log);
  d.ApplyExpanders(s);
  d.ApplyInversions();
  d.CountColumnUse();
  d.RemoveUnusedNodes(log);
  bool cascade_flag = false, split_flag = false;
  if (s.optimize != optimize::kOff) {
    if (d.CollapseNodes(1, s, log) != 0) {
      p.failed = "CollapseNodes";
      return;
    }
    for (Cluster* c : d.logic) c->DecideXor(d, s);
    (void)d.FoldbackLogic(s, log);
    for (Cluster* c : d.logic) c->OrderXorHalves();
    d.FindXorCandidates(s, log);
    d.SynthesizeXor(s, log);
    d.CascadeLogic(1, s, cascade_flag, log);
    if (d.SplitDesignEquations(1, s, split_flag, log) != 0) {
      p.failed = "SplitDesignEquations";
      return;
    }
    d.CountColumnUse();
    d.RemoveUnusedNodes(log);
  }
  p.device = std::make_unique<Device>(d);
  int node_mode = 0;
  bool repeat = false;
  if (p.device->PreassignPins(d, node_mode, repeat, log) != 0) {
    p.failed = "PreassignPins";
  } else if (p.device->PlaceFloating(d, s, log) != 0) {
    p.failed = "PlaceFloating";
  } else if (d.CheckEquations(log) != 0) {
    p.failed = "CheckEquations";
  } else if (p.device->ProgramCells(d, log) != 0) {
    p.failed = "ProgramCells";
  }
}

}  // namespace drom::small::testing
