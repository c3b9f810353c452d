// The device's side of the kit's host: timing of the post-fit model and the package code.
#include "fitters/cpld/core/cpld_host.hpp"
#include "fitters/cpld/core/cpld_run.hpp"

namespace drom::cpld {

void CpldHost::DevNodeDelays(fitkit::SimCell& /*cell*/, int /*mode*/) {}
int CpldHost::DevSetupTime() { return 0; }
int CpldHost::DevHoldTime() { return 0; }
std::optional<std::string> CpldHost::DevPackageCode() { return std::nullopt; }

}  // namespace drom::cpld
