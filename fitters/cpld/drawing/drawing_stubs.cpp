// Stand-in until the drawings are built: no drawing.
#include "fitters/cpld/drawing/pinout_drawing.hpp"

namespace drom::cpld {

std::string DevWritePinout(const DeviceModel& /*device*/, std::string_view /*package*/,
                           const std::vector<fitkit::McSite>& /*sites*/) {
  return {};
}

}  // namespace drom::cpld
