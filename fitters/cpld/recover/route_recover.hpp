#pragma once
// Routing recovery: when a placement pass leaves signals unrouted, signals move between
// pins and macrocells so that the blocks that need them can still select their sources;
// then the part-group balancing and the last step's feedback switch.
#include "fitters/cpld/uim/uim_state.hpp"
#include "fitters/kit/fct/fct.hpp"

namespace drom::cpld {

struct CpldRun;

// The whole recovery, starting from the failed routing; leaves the final routing and the
// routing-failed flag (run.driver.routing_failed) telling the outcome.
void RouteRecover(CpldRun& run, fitkit::Fct& fct, Routing& routing);

}  // namespace drom::cpld
