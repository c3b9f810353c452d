#pragma once
// The matcher of one block's sources to its UIM lines, on candidate lists already built:
// lines certain for a source are taken out of the other sources' lists, a line only one
// undecided source can use goes to it, and otherwise the shortest undecided list (up to the
// device's routing limit) takes the line whose trial leaves the fewest clashes.
#include "fitters/cpld/uim/uim_state.hpp"

namespace drom::cpld {

struct CpldRun;

// Narrows the lists in place; a source is routable when its list ends with one entry. The
// entries' positions get the 1-based list positions that take them.
void UimMatchLists(CpldRun& run, fitkit::List<CandidateList>& lists);

// What giving `entry` to list `j` (1-based) costs the other lists: 0 when it takes nothing
// from them, else the number of single-entry lists left clashing on a line.
int UimTrialCost(const fitkit::List<CandidateList>& lists, int j, UimEntry* entry);

}  // namespace drom::cpld
