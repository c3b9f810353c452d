#pragma once
// The pin-out drawing of the fit report: the package outline with its pin numbers, supply
// labels, chip name and package text, and beside every used pin the name of the signal placed
// there.
#include <string>
#include <string_view>
#include <vector>

#include "fitters/kit/core/fitter_data.hpp"

namespace drom::cpld {

struct DeviceModel;

// The drawing of the package with the pin signal names of the sites, as the report prints it
// (the first run of text rows with up to four blank rows above it, then "\n\n"). A package the
// build does not draw gives an empty text.
std::string DevWritePinout(const DeviceModel& device, std::string_view package,
                           const std::vector<fitkit::McSite>& sites);

}  // namespace drom::cpld
