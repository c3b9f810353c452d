#pragma once
// The fitter's lists that the kit's writers read after a fit (fitter_data.hpp's
// FitterLists): the equations the fit implements with the macrocell XOR, the locals it
// implements inverted (foldbacks: a macrocell feeds its product term back inverted), and the
// signals on the device's dedicated global inputs. The timing models take their cells from
// them, the equation listing of the report its complemented names.
#include "fitters/kit/fct/fct.hpp"

namespace drom::cpld {

struct CpldRun;

// Fills the lists from the fitted run and its system (the one the fuse map read).
void FitterListsFill(CpldRun& run, const fitkit::Fct& fct);

}  // namespace drom::cpld
