/*
 * Sets up one run for the given device, attaches the placement and output stages before FitMain
 * takes over, and returns FitMain's code.
 */
#include "fitters/cpld/program/program_main.hpp"

#include <iostream>
#include <string>
#include <vector>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/frame/fit_main.hpp"
#include "fitters/cpld/output/cpld_outputs.hpp"
#include "fitters/cpld/place/placement_stage.hpp"
#include "platform/process.hpp"

namespace drom::cpld {

int FitProgramMain(const DeviceModel& device, int argc, char** argv) {
  CpldRun run(device, std::cout);
  run.program_dir = platform::executable_dir();
  run.placement = &CpldPlacement();
  run.outputs = &CpldOutputs();
  // The vector includes argv[0], so the arguments proper start at index 1.
  const int code = FitMain(run, std::vector<std::string>(argv, argv + argc));
  std::cout.flush();
  return code;
}

}  // namespace drom::cpld
