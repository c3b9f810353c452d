#pragma once
// The fuse map: after a fit, the placed and routed design becomes the chip's fuse image
// (run.fuse): which UIM line and polarity feeds every product term, which product terms
// serve as sums, controls or XOR inputs, the 24 configuration bits of every macrocell laid
// out in the configuration area, the UIM and global OE selections, the device
// configuration bits and the user signature. The JEDEC writer only prints the image.
#include "fitters/kit/fct/fct.hpp"

namespace drom::cpld {

struct CpldRun;

// Builds the image of the run's fit. False after the first step that fails (its message is
// in the report); the image is then not to be used.
bool FuseMap(CpldRun& run, const fitkit::Fct& fct);

}  // namespace drom::cpld
