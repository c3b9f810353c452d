#pragma once
// Small helpers the placement files share: report lines, Id lists, names.
#include <algorithm>
#include <string>
#include <string_view>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/kit/core/list.hpp"
#include "fitters/kit/fct/fct.hpp"

namespace drom::cpld {

inline bool HasId(const fitkit::List<int>& list, int id) {
  return std::find(list.begin(), list.end(), id) != list.end();
}

// The name of a variable ("" for none) and the name it bears at a pin.
std::string VarNameOf(const fitkit::Fct& fct, int id);
std::string PinNameOf(CpldRun& run, const fitkit::Fct& fct, int id);

// The user pre-assignment in force that takes a pin number, or none.
const fitkit::UserPin* PreassignmentOfNumber(CpldRun& run, int number);

// The block's input list with the inputs of the equation added (a copy); the product terms
// the equation needs.
int InputsWithEquation(CpldRun& run, const fitkit::Fct& fct, const fitkit::SingleFct& eq, int block,
                       fitkit::List<int>& inputs);

}  // namespace drom::cpld
