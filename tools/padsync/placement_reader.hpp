#pragma once
// Reading a fitter's placement file into a PinTable.
//
// A ".plc" file (the small-CPLD fitter's) holds lines "Pin   12  count0  Comb ;" and
// "Node  50  !x  Reg ;" after comment lines that begin with ';'. A ".pin list" file
// (".ppn", devices of fitter number 4) holds lines "<signal> <word> <number> ...", where
// a pin designation that is not a number (a grid name) is refused.
#include <string_view>

#include "tools/padsync/padsync_messages.hpp"
#include "tools/padsync/pin_table.hpp"

namespace drom::padsync {

struct PlacementFormat {
  bool ppn = false;   // the ".ppn" form (fitter number 4)
  bool mach = false;  // NODE numbers are shifted by pin_count - 1
  int pin_count = 0;
};

PinTable read_placements(std::string_view text, const PlacementFormat& format, PadsyncReporter& reporter);

}  // namespace drom::padsync
