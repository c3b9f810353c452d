// Stand-ins until the logic-cell reduction is built.
#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/reduce/logic_reduce.hpp"

namespace drom::cpld {

int LogicReduce(CpldRun& /*run*/, fitkit::Fct& /*fct*/) { return 0; }
void CascadeSplitAll(CpldRun& /*run*/, fitkit::Fct& /*fct*/, int /*input_limit*/) {}

}  // namespace drom::cpld
