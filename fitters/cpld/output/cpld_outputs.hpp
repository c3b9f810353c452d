#pragma once
// The outputs of the QZV71xx fitters as the driver calls them: the fit report, the fuse map,
// the JEDEC text and the two pin files of the build's device.
#include "fitters/cpld/driver/fit_stages.hpp"

namespace drom::cpld {

OutputStage& CpldOutputs();

}  // namespace drom::cpld
