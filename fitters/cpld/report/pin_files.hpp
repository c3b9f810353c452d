#pragma once
// The two pin files of a fit, as texts: the ".pin" list (a CHIP ... ASSIGNED TO AN line, then
// "name : number" per placed signal), which the fitter reads back as pin pre-assignments
// (-strategy pinfile), and the ".io" block form (CHIP, BEGIN, DEVICE, one assignment a line,
// END). Both list the sites in table order: the macrocells, then the dedicated inputs; a
// site's pin signal first, then its buried node (numbered 600 + macrocell). Names are written
// as stored. The driver writes the texts (driver/output_set.hpp).
#include <string>

namespace drom::cpld {

struct CpldRun;

// The ".pin" text of the output base path.
std::string PinFileWriteChip(CpldRun& run, const std::string& base);
// The ".io" text of the output base path.
std::string PinFileWriteBlock(CpldRun& run, const std::string& base);

}  // namespace drom::cpld
