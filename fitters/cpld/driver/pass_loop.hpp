#pragma once
// The placement passes of the fitting driver under its fixed escalation of strategies, each
// tried once and in this order: cascade splitting (at most twice), raising the block-input
// limit of the UIM (25 to 40, without new pass headers), logic doubling (restarting from the
// prepared design), optimization, dropping the node assignments, dropping every user pin
// assignment (preassignment mode try only, restarting at pass 1 from the prepared design),
// forced logic doubling. The other strategies go on from the current design, which earlier
// passes may have changed (cascade nodes stay).
#include <optional>

#include "fitters/kit/fct/fct.hpp"

namespace drom::cpld {

struct CpldRun;

// The most placement passes one fit runs. The escalation cannot run this many (every
// strategy is tried once; the limit rises at most 15 times after each of the at most seven
// times it is set to 25, giving fewer than 130 passes); a placement that changes the driver's
// state so that it never ends meets this bound instead of hanging the run.
inline constexpr int kMaxPlacementPasses = 256;

// Runs the passes from the header of pass 1 on, polling for an interruption before each
// (FitPollInterrupt ends the command). fct is the current design, saved the prepared one
// that restarts copy. The state of the last pass (0: it fitted; else the strategies were
// used up, the stop text printed); none when the pass bound was reached (an internal-error
// message, error number 7).
std::optional<int> FitPasses(CpldRun& run, fitkit::FctPtr& fct, const fitkit::Fct& saved, int preassign_mode);

}  // namespace drom::cpld
