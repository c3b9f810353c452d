#pragma once
// The pairing of one input with the register its pin can latch directly (the fast input
// path of a macrocell). Apart from global_resources.hpp because the pair record
// (place/place_state.hpp) bears the same name.
#include <optional>

#include "fitters/cpld/place/place_state.hpp"
#include "fitters/kit/fct/fct.hpp"

namespace drom::cpld {

struct CpldRun;

// The first register or latch whose data is a buried equation that is a plain leaf of the
// input and whose node pre-assignment (given when missing) agrees with the input's pin;
// none when no register qualifies or the input is pre-assigned to a dedicated input.
std::optional<struct FastInlatchPair> FastInlatchPair(CpldRun& run, fitkit::Fct& fct, int input_id);

}  // namespace drom::cpld
