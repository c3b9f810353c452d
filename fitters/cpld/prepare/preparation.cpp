#include "fitters/cpld/prepare/preparation.hpp"

namespace drom::cpld {

bool FitPrepare(CpldRun& /*run*/, fitkit::FctPtr& /*fct*/, const std::string& /*output_base*/) {
  return true;
}

}  // namespace drom::cpld
