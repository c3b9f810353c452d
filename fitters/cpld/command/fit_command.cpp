#include "fitters/cpld/command/fit_command.hpp"

#include "fitters/cpld/core/cpld_run.hpp"

namespace drom::cpld {

int FitCommand(CpldRun& /*run*/, fitkit::ParamList& /*params*/) { return 0; }

}  // namespace drom::cpld
