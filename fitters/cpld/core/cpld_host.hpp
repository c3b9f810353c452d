#pragma once
// The fitter as the synthesis kit's host: what the kit asks of the fitter that drives it
// (the node-keeping callback, the library directory, the design name, the device's timing
// and package code). Each override lives with the module that owns it.
#include <optional>
#include <string>

#include "fitters/kit/core/kit_host.hpp"

namespace drom::cpld {

struct CpldRun;

class CpldHost : public fitkit::KitHost {
 public:
  explicit CpldHost(CpldRun& run) : run_(run) {}

  // prepare/keep_property_nodes.cpp
  void FctKeepPropertyNodes(fitkit::Fct& fct, int flag) override;
  // core/cpld_host.cpp: the program's own directory (the cell libraries beside it).
  std::string FitLibraryDirectory() override;
  // core/cpld_host.cpp: the strategy item of the command line.
  std::string FormatOption(const std::string& format) override;
  // devices/device_host.cpp
  void DevNodeDelays(fitkit::SimCell& cell, int mode) override;
  int DevSetupTime() override;
  int DevHoldTime() override;
  std::optional<std::string> DevPackageCode() override;
  // globals/fast_inlatch.cpp
  int FastInlatchIndex(int id) override;

  CpldRun& run() { return run_; }

 private:
  CpldRun& run_;
};

}  // namespace drom::cpld
