// Stand-ins until the pre-assignment checks and the global resources are built.
#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/globals/global_resources.hpp"
#include "fitters/cpld/globals/preassign.hpp"

namespace drom::cpld {

using namespace fitkit;

UserPin* PreassignmentOf(CpldRun& /*run*/, std::string_view /*name*/) { return nullptr; }
bool NumberPreassigned(CpldRun& /*run*/, int /*number*/) { return false; }
bool PinNumberValid(CpldRun& /*run*/, int& /*number*/) { return false; }
bool PinPreassignCheck(CpldRun& /*run*/, const Fct& /*fct*/) { return true; }
void NodeAssignDrop(CpldRun& /*run*/, const Fct& /*fct*/) {}
bool GlobalPinsAssign(CpldRun& /*run*/, const Fct& /*fct*/) { return true; }
bool GlobalPinTake(CpldRun& /*run*/, const std::string& /*name*/, int /*kind*/, const List<int>& /*pins*/) {
  return false;
}
void GlobalFoldPrepare(CpldRun& /*run*/, Fct& /*fct*/) {}
void GlobalOeNodes(CpldRun& /*run*/, Fct& /*fct*/) {}
void FastInlatchAuto(CpldRun& /*run*/, Fct& /*fct*/) {}
void FastInlatchFromList(CpldRun& /*run*/, Fct& /*fct*/) {}
int FastInlatchIndex(CpldRun& /*run*/, int /*reg_id*/) { return 0; }
int FastInlatchRegOfInput(CpldRun& /*run*/, int /*input_id*/) { return 0; }

}  // namespace drom::cpld
