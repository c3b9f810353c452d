#pragma once
// The outputs of a fitted run, in their fixed order: the JEDEC file, the fitted PLA, the pin
// files ".pin" and ".io", and the simulation views when a model selector or the EDIF output
// flag is set. They are written as one set (output_set.hpp): all of them or none.
#include <string>

#include "fitters/kit/fct/fct.hpp"

namespace drom::cpld {

struct CpldRun;

// true when every output was written. false when one could not be made or written, with
// nothing of the set left: no JEDEC text gives " Design does not fit \n" and error 507; an
// output that cannot be written gives "\nCan not Open File : %s !\n" and error 5.
bool WriteRunOutputs(CpldRun& run, fitkit::Fct& fct, const std::string& base);

}  // namespace drom::cpld
