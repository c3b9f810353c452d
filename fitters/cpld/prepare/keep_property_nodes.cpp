// The kit's callback before collapsing: the signals the fitter's properties name stay.
#include "fitters/cpld/core/cpld_host.hpp"
#include "fitters/cpld/core/cpld_run.hpp"

namespace drom::cpld {

void CpldHost::FctKeepPropertyNodes(fitkit::Fct& /*fct*/, int /*flag*/) {}

}  // namespace drom::cpld
