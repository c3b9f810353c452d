/*
 * Answers two of the kit's questions: the library directory comes unchanged from the run's
 * program_dir, and the strategy item is a fixed prefix plus the format.
 */
#include "fitters/cpld/core/cpld_host.hpp"

#include "fitters/cpld/core/cpld_run.hpp"

namespace drom::cpld {

std::string CpldHost::FitLibraryDirectory() { return run_.program_dir; }

std::string CpldHost::FormatOption(const std::string& format) { return "-strategy ifmt " + format; }

}  // namespace drom::cpld
