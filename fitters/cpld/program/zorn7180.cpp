// zorn7180, the QZV7180 fitter: the process's arguments and standard output, and the
// fitter's error number as the exit status.
#include <iostream>
#include <string>
#include <vector>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/devices/device_model.hpp"
#include "fitters/cpld/frame/fit_main.hpp"
#include "fitters/cpld/place/placement_stage.hpp"
#include "platform/process.hpp"

int main(int argc, char** argv) {
  drom::cpld::CpldRun run(drom::cpld::Qzv7180Device(), std::cout);
  run.program_dir = drom::platform::executable_dir();
  run.placement = &drom::cpld::CpldPlacement();
  const int code = drom::cpld::FitMain(run, std::vector<std::string>(argv, argv + argc));
  std::cout.flush();
  return code;
}
