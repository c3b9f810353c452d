// Small helpers the placement files share.
#include "fitters/cpld/place/place_common.hpp"

#include <ostream>

#include "fitters/cpld/place/resource_count.hpp"
#include "fitters/kit/fct/var_ops.hpp"
#include "fitters/kit/fct/wiring_queries.hpp"

namespace drom::cpld {

std::string VarNameOf(const fitkit::Fct& fct, int id) { return fitkit::FctVarName(&fct, id); }

std::string PinNameOf(CpldRun& run, const fitkit::Fct& fct, int id) {
  return fitkit::FctPinName(run.kit, fct, VarNameOf(fct, id));
}

const fitkit::UserPin* PreassignmentOfNumber(CpldRun& run, int number) {
  // While pre-assignments are not in force, each pin number looks unassigned to callers.
  if (!run.driver.preassign_in_force || number <= 0) return nullptr;
  for (const fitkit::UserPin& user : run.kit.UserPinList)
    if (user.pin == number) return &user;
  return nullptr;
}

int InputsWithEquation(CpldRun& run, const fitkit::Fct& fct, const fitkit::SingleFct& eq, int block,
                       fitkit::List<int>& inputs) {
  // Working on a copy lets EquationPlace give up without changing the block; it stores the
  // extended list only once placement succeeds. Blocks count from 1 and the index is unchecked, so
  // callers must pass a valid block.
  inputs = run.place.block_inputs[static_cast<std::size_t>(block - 1)];
  return EquationPtCount(run, fct, eq, eq.Id, inputs);
}

}  // namespace drom::cpld
