#include "fitters/cpld/driver/fit_design.hpp"

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/prepare/preparation.hpp"

namespace drom::cpld {

bool FitDesign(CpldRun& run, fitkit::FctPtr& fct, const std::string& output_base, int /*preassign_mode*/,
               bool /*latch_synthesis*/) {
  return FitPrepare(run, fct, output_base) && false;
}

}  // namespace drom::cpld
