// Stand-in until the routing recovery is built.
#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/recover/route_recover.hpp"

namespace drom::cpld {

void RouteRecover(CpldRun& /*run*/, fitkit::Fct& /*fct*/, Routing& /*routing*/) {}

}  // namespace drom::cpld
