#pragma once
// The covers of a minimized PLA narrowed output by output (see output_covers.cpp).
#include "fitters/small/pla_file.hpp"

namespace drom::small {

// For every output of the view, the set its macrocell sums (the OFF-set when it has fewer
// cubes than the ON-set, else the ON-set), expanded against the output's other set and
// tidied, replaces that set when it takes fewer macrocells of five products: its rows lose
// the output's character and new rows hold the new cubes; rows left without an output go.
// Returns the number of sets replaced.
int NarrowOutputCovers(PlaFile& pla);

}  // namespace drom::small
