#include "fitters/cpld/devices/device_checks.hpp"

#include "fitters/cpld/core/cpld_run.hpp"

namespace drom::cpld {

bool DevCheckIoCount(CpldRun& /*run*/, const fitkit::Fct& /*fct*/) { return true; }

}  // namespace drom::cpld
