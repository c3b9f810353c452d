// The equations behind the user's pre-assignments: the equation a pre-assigned name stands
// for, and the macrocells logic doubling saves in a block from its pre-assigned equations.
#include <string>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/partition/block_fill.hpp"
#include "fitters/kit/core/list_ops.hpp"
#include "fitters/kit/core/str.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/fct_services.hpp"
#include "fitters/kit/fct/var_ops.hpp"
#include "fitters/kit/fct/wiring_queries.hpp"

namespace drom::cpld {

using namespace fitkit;

int AssignmentByName(const UserPin& entry, std::string_view name) {
  return StrCmp(entry.name.c_str(), std::string(name).c_str()) == 0 ? 1 : 0;
}

SingleFct* AssignedEquation(CpldRun& /*run*/, const Fct& fct, std::string_view name) {
  int kind = 0;
  const Gate* gate = WiringFindRegByAlias(fct, name, kind);
  if (gate == nullptr) gate = WiringFindRegByOutput(fct, name);
  const int id = FctVarIdFromName(fct, gate != nullptr ? std::string_view(gate->data) : name);
  return id == 0 ? nullptr : SingleFctOfVar(fct, id);
}

int BlockAssignedDoublingMcs(CpldRun& run, const Fct& fct, int block) {
  int mcs = 0;
  for (const UserPin& entry : run.kit.UserPinList) {
    if (FctVarFromName(fct, entry.name) == nullptr || !AssignmentInBlock(run, entry.pin, block)) continue;
    const SingleFct* eq = AssignedEquation(run, fct, entry.name);
    if (eq == nullptr || ListHasElt(&run.place.deferred, eq) == 0) continue;
    List<int> inputs;
    mcs += EquationMeasureOf(run, fct, *eq, inputs).mcs;
  }
  return mcs;
}

}  // namespace drom::cpld
