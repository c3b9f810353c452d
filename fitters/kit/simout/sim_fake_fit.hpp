#pragma once
// A stand-in for the fitter behind the post-fit timing model, for kit_run and the tests: a
// resource table with one macrocell per pin signal or node of a function system, and a host
// whose timing tables hold fixed delays.
#include <vector>

#include "fitters/kit/core/kit_host.hpp"
#include "fitters/kit/core/kit_run.hpp"
#include "fitters/kit/fct/fct.hpp"

namespace drom::fitkit {

// Fixed delays (ns) of the fake timing tables.
struct SimFakeDelays {
  int reg_clock = 2, reg_reset = 3, reg_preset = 3, reg_enable = 1;
  int driver = 4;
  int inverter = 1, complemented_local = 2;
  int and_gate = 5, wide_or = 2;
  int pass = 1, global_input = 1;
  int setup = 3, hold = 0;
};

class SimFakeHost : public KitHost {
 public:
  SimFakeDelays delays;
  void DevNodeDelays(SimCell& cell, int mode) override;
  int DevSetupTime() override { return delays.setup; }
  int DevHoldTime() override { return delays.hold; }
};

// One macrocell per pin or node, in the order of the variables: every output that has a pin
// (no alias pair, or a register whose alias names it), then every local and every output
// without pin that is no register's data, as nodes. A registered signal's site is marked
// "reg" with its register. Pins are numbered from 11, macrocells from 1, one block.
std::vector<McSite> SimFakeSites(KitRun& run, const Fct& fct);

}  // namespace drom::fitkit
