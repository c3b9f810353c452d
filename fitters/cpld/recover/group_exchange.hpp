#pragma once
// The macrocell exchanges of the part-group balancing: whether two macrocells of a block
// may exchange their pin ("p") or feedback ("fb") side, and the exchange itself.
#include "fitters/kit/core/fitter_data.hpp"
#include "fitters/kit/fct/fct.hpp"

namespace drom::cpld {

struct CpldRun;

bool GroupExchangeFeasible(CpldRun& run, const fitkit::Fct& fct, const fitkit::McSite& x,
                           const fitkit::McSite& y, bool pin_side);
// False (nothing changed) when a reserved pin refuses a pin-side exchange.
bool GroupExchange(fitkit::McSite& x, fitkit::McSite& y, bool pin_side);

}  // namespace drom::cpld
