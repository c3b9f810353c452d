#include "fitters/cpld/frame/fit_main.hpp"

#include "fitters/cpld/core/cpld_run.hpp"

namespace drom::cpld {

int FitMain(CpldRun& run, const std::vector<std::string>& /*argv*/) { return run.error_number(); }

}  // namespace drom::cpld
