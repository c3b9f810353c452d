#pragma once
// The covers of a minimized PLA narrowed output by output (see output_covers.cpp).
#include "fitters/small/pla_file.hpp"

namespace drom::small {

// Every ON and OFF set of the view, expanded against the output's other set and tidied,
// replaces the set when it has fewer cubes: its rows lose the output's character and new
// rows hold the new cubes; rows left without an output go. Returns the number of sets
// replaced.
int NarrowOutputCovers(PlaFile& pla);

}  // namespace drom::small
