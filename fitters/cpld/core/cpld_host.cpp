#include "fitters/cpld/core/cpld_host.hpp"

#include "fitters/cpld/core/cpld_run.hpp"

namespace drom::cpld {

std::string CpldHost::FitLibraryDirectory() { return run_.program_dir; }

}  // namespace drom::cpld
