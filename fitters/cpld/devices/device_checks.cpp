/*
 * Compares a design's I/O count with the budget of the current package. Both checks take the
 * budget from DevIoLimit and refuse through one shared message, but they count differently: the
 * early one leaves out inputs that repeat an output's name, the later one counts every input.
 */
#include "fitters/cpld/devices/device_checks.hpp"

#include <ostream>
#include <string>
#include <unordered_set>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/devices/device_pins.hpp"
#include "fitters/kit/core/str.hpp"

namespace drom::cpld {

int DevIoLimit(CpldRun& run) {
  const PackageData* package = DevCurrentPackage(run);
  const fitkit::FitRunSettings& settings = run.RunSettings();
  // The reservations below come off either figure: 64 usable I/O with JTAG and pd1 on leaves 59.
  int limit = package != nullptr ? package->usable_io : run.device.other_usable_io;
  if (settings.jtag) limit -= 4;
  if (settings.pd1) limit -= 1;
  if (settings.pd2) limit -= 1;
  return limit;
}

namespace {

std::string Upper(std::string text) {
  fitkit::StrUpper(text);
  return text;
}

int AliasCount(const fitkit::Fct& fct) { return fct.Wiring ? fct.Wiring->Aliases.count() : 0; }

bool RefuseIoCount(CpldRun& run, int count) {
  FitLogBoth(run, "# ERROR : Design has " + std::to_string(count) + " IOs.\n");
  return false;
}

}  // namespace

bool DevCheckIoCountEarly(CpldRun& run, const fitkit::Fct& fct) {
  std::unordered_set<std::string> outputs;
  for (const auto& out : fct.Out) outputs.insert(Upper(out->name));
  // With outputs Q and R, inputs A, B and q, and no aliases, the count is 2 + 2 = 4, since q
  // matches Q once both are in upper case.
  int count = fct.Out.count() - AliasCount(fct);
  for (const auto& in : fct.In) count += outputs.contains(Upper(in->name)) ? 0 : 1;
  return count > DevIoLimit(run) ? RefuseIoCount(run, count) : true;
}

bool DevCheckIoCount(CpldRun& run, const fitkit::Fct& fct) {
  const int count = fct.In.count() + fct.Out.count() - AliasCount(fct);
  const int limit = DevIoLimit(run);
  std::ostream* report = run.host.Report().stream;
  if (count > limit) return RefuseIoCount(run, count);
  // The limit test prevents a division by zero, and the cast keeps the fraction: 61 of 64 is 95.3
  // and prints the note, 60 of 64 is 93.75 and does not.
  if (limit > 0 && static_cast<double>(count) / limit * 100 > 95 && report != nullptr) {
    *report << "Info: " << run.host.FitDesignName() << " uses 95% of the pins available in device "
            << run.RunSettings().device_name << "\n"
            << "  If you wish to have more pins available for future logic changes\n"
            << "  Quarn  recommends using a larger device\n";
  }
  return true;
}

}  // namespace drom::cpld
