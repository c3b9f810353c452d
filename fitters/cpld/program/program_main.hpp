#pragma once
// The main of every QZV71xx fitter program: one run of the build's device model on the
// process's arguments and standard output, the fitter's error number as the exit status.
#include "fitters/cpld/devices/device_model.hpp"

namespace drom::cpld {

int FitProgramMain(const DeviceModel& device, int argc, char** argv);

}  // namespace drom::cpld
