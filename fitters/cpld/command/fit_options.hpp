#pragma once
// The fit command's options: their check and defaults, and their translation into the run's
// settings. The strategy switches and signal lists go to the kit's FitRunSettings (where the
// design's PROPERTY lines have already put theirs: the command-line keys are applied after
// reading, so they win), the simulation selectors to the kit's output settings, the pin
// pre-assignments of OE_node to the kit's user pin list, the rest to CpldSettings.
#include <string>
#include <string_view>

#include "fitters/kit/core/list.hpp"
#include "fitters/kit/core/param.hpp"

namespace drom::cpld {

struct CpldRun;

// The fitter's defaults, set before the design is read: the kit's run settings as a fresh
// run has them with preassignment mode "try", the output settings, the fitter's settings
// that the options set, and an empty user pin list.
void FitDefaultSettings(CpldRun& run);

// 1 when the options are usable, else 0 after a message. Adds crit = AREA, ifmt = tt,
// tt = OFF and debug = OFF when they are absent.
int FitCheckOptions(CpldRun& run, fitkit::ParamList& params);

// The signal lists, the OE_node pre-assignments, the push-gate, preassignment, optimize and
// latch-synthesis settings and the device name.
void FitStrategyLists(CpldRun& run, const fitkit::ParamList& params);

// The device flags, the global clocks' input transitions, the output, power and
// open-collector options, the user signature, the speed grade and the simulation outputs.
void FitStrategyFlags(CpldRun& run, const fitkit::ParamList& params);

// The non-empty comma-separated pieces of the text.
fitkit::List<std::string> FitSplitList(std::string_view text);

// Normalises the run's device name into a package name of the build; a name of no package
// of the build prints the build's warning and takes its default package.
void FitDeviceName(CpldRun& run);

}  // namespace drom::cpld
