#pragma once
// The user's pin and node pre-assignments (the kit's UserPinList: name and site number,
// below 300 a package pin, 300 + k macrocell k, 600 + k the buried node of macrocell k):
// lookups, the checks at the start of a pass, and the drop of node assignments.
#include <string_view>

#include "fitters/kit/core/kit_run.hpp"
#include "fitters/kit/fct/fct.hpp"

namespace drom::cpld {

struct CpldRun;

// The pre-assignment of a name (ignoring case) while preassignments are in force; none
// otherwise.
fitkit::UserPin* PreassignmentOf(CpldRun& run, std::string_view name);
// Some pre-assignment in force takes the site number.
bool NumberPreassigned(CpldRun& run, int number);

// The number names a site of the package (the QZV7120 build renumbers some in place).
bool PinNumberValid(CpldRun& run, int& number);
// Every pre-assignment of a design signal is usable; names that are no variable are
// removed. False with the report line of the first bad entry.
bool PinPreassignCheck(CpldRun& run, const fitkit::Fct& fct);
// Removes the pre-assignments of signals without pin of their own and of names that are no
// design variable.
void NodeAssignDrop(CpldRun& run, const fitkit::Fct& fct);

}  // namespace drom::cpld
