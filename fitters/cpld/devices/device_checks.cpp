#include "fitters/cpld/devices/device_checks.hpp"

#include <ostream>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/devices/device_pins.hpp"

namespace drom::cpld {

int DevIoLimit(CpldRun& run) {
  const PackageData* package = DevCurrentPackage(run);
  const fitkit::FitRunSettings& settings = run.RunSettings();
  int limit = package != nullptr ? package->usable_io : run.device.other_usable_io;
  if (settings.jtag) limit -= 4;
  if (settings.pd1) limit -= 1;
  if (settings.pd2) limit -= 1;
  return limit;
}

bool DevCheckIoCount(CpldRun& run, const fitkit::Fct& fct) {
  const int aliases = fct.Wiring ? fct.Wiring->Aliases.count() : 0;
  const int count = fct.In.count() + fct.Out.count() - aliases;
  const int limit = DevIoLimit(run);
  std::ostream* report = run.host.Report().stream;
  if (count > limit) {
    FitLogBoth(run, "# ERROR : Design has " + std::to_string(count) + " IOs.\n");
    return false;
  }
  if (limit > 0 && static_cast<double>(count) / limit * 100 > 95 && report != nullptr) {
    *report << "Info: " << run.host.FitDesignName() << " uses 95% of the pins available in device "
            << run.RunSettings().device_name << "\n"
            << "  If you wish to have more pins available for future logic changes\n"
            << "  Quarn  recommends using a larger device\n";
  }
  return true;
}

}  // namespace drom::cpld
