/*
 * Ties the kit to its host when a run is built, and sends text to the report alone or to console
 * and report.
 */
#include "fitters/cpld/core/cpld_run.hpp"

#include <ostream>

#include "fitters/kit/core/messages.hpp"

namespace drom::cpld {

CpldRun::CpldRun(const DeviceModel& device_model, std::ostream& console)
    : device(device_model), kit(console), host(*this) {
  // Points into this same object, so a copied or moved run would leave the kit calling the old
  // host.
  kit.host = &host;
}

void FitReport(CpldRun& run, std::string_view text) {
  if (std::ostream* report = run.host.Report().stream; report != nullptr) *report << text;
}

void FitLogBoth(CpldRun& run, const std::string& text) {
  if (text.empty()) return;
  fitkit::MsgPrint(run.kit, text);
  FitReport(run, text);
}

}  // namespace drom::cpld
