#pragma once
// Test support: a run on the QZV7180 with a hand-made site table (8 blocks of 16
// macrocells, then the four dedicated inputs) and an optional design read from a ".tt2"
// text; with pins, macrocell k sits on pin 100 + k and the dedicated inputs on pins 1 to 4.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/devices/device_model.hpp"
#include "fitters/kit/fct/fct_services.hpp"
#include "fitters/kit/readers/tt2_reader.hpp"

namespace drom::cpld::site_bench {

inline constexpr int kMcs = 128;

struct SiteBench {
  std::ostringstream console, report;
  CpldRun run{Qzv7180Device(), console};
  fitkit::FctPtr fct;

  SiteBench(const std::string& tt2, bool pins) {
    run.host.Report().stream = &report;
    std::vector<fitkit::McSite>& sites = run.host.McSites();
    sites.assign(kMcs + 4, fitkit::McSite{});
    for (int i = 0; i < kMcs + 4; ++i) {
      fitkit::McSite& site = sites[static_cast<std::size_t>(i)];
      site.reg_mark = "--";
      if (i < kMcs) {
        site.block = i / 16 + 1;
        site.macrocell = i + 1;
      }
      if (pins) site.pin = i < kMcs ? 100 + i + 1 : i - kMcs + 1;
    }
    if (!tt2.empty()) {
      EXPECT_EQ(fitkit::Tt2Read(run.kit, tt2, fct), 1) << console.str();
    } else {
      fct = std::make_unique<fitkit::Fct>();
    }
  }
  fitkit::McSite& mc(int macrocell) { return run.host.McSites()[static_cast<std::size_t>(macrocell - 1)]; }
  int id(const std::string& name) const { return fitkit::FctVarIdByName(*fct, name.c_str()); }
};

}  // namespace drom::cpld::site_bench
