#pragma once
// The placement pass as the fitting driver sees it (driver/fit_stages.hpp).
#include "fitters/cpld/driver/fit_stages.hpp"

namespace drom::cpld {

PlacementStage& CpldPlacement();

}  // namespace drom::cpld
