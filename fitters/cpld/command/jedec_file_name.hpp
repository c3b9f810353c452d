#pragma once
// The JEDEC file name a run of the QZV7140 build may be given (jedec_file) must name a file
// of its own. Naming the run's report, fitted PLA, pin files or simulation views would let
// the JEDEC file and that output overwrite each other, so that one of them is silently
// missing after a run that says it fits; naming a file the run reads (its design, its test
// vectors, the pin file it takes its assignments from) would replace an input. Such a name
// is refused with the option errors, before the design is read, so the run touches no file.
#include "fitters/kit/core/param.hpp"

namespace drom::cpld {

struct CpldRun;

// true when the run names no JEDEC file, or one that is none of its other files; else false
// after "Error - Unknown parameter value : jedec_file %s is %s of the run" (what it names).
// Reads the output base path and the design path the command has set.
bool FitCheckJedecFileName(CpldRun& run, const fitkit::ParamList& params);

}  // namespace drom::cpld
