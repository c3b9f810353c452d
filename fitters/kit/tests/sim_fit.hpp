#pragma once
// Test helper: a fixture fit for the post-fit timing model tests. A function system read from
// equations on a fake fit (one macrocell per pin or node, fixed delays), with a run whose
// clock is fixed so that dated texts do not change from run to run.
#include <gtest/gtest.h>

#include <ctime>
#include <sstream>
#include <string>
#include <vector>

#include "fitters/kit/core/kit_run.hpp"
#include "fitters/kit/readers/eqn_reader.hpp"
#include "fitters/kit/simout/sim_fake_fit.hpp"

namespace sim_fit {

struct Fit {
  std::ostringstream console;
  drom::fitkit::KitRun run{console};
  drom::fitkit::SimFakeHost host;
  drom::fitkit::FctPtr fct;

  // bidirectional: the pins that have bidirectional buffers.
  explicit Fit(const std::string& eqn, const std::vector<std::string>& bidirectional = {}) {
    run.host = &host;
    run.clock = [] { return std::time_t{1700000000}; };
    EXPECT_EQ(drom::fitkit::EqnReadSpec(run, eqn, fct), 1) << console.str();
    if (!fct) return;
    for (const std::string& pin : bidirectional) host.Lists().bidirectional_bufs.add(pin);
    host.McSites() = drom::fitkit::SimFakeSites(run, *fct);
  }
};

}  // namespace sim_fit
