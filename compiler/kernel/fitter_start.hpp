#pragma once
// Starting the fitter that the output generator named in the fitter command file.
#include <string>
#include <vector>

#include "compiler/kernel/kernel_context.hpp"

namespace drom::kernel {

// The fitter command file of the run: a work file named after the run number, which the
// output phase writes and the fitter row reads and deletes.
std::string fitter_command_file(const KernelContext& ctx);

struct FitterCommand {
  int fitter = 0;
  std::string device;
  std::string program;
  std::string entry;               // "~" for a program, else the entry of a fitter library
  std::string arguments;           // line 2 as written
  std::vector<std::string> words;  // line 2 split at blanks, quoted paths kept whole
};

// Parses the two lines of the command file; false when line 1 lacks its four words.
bool parse_fitter_command(const std::string& line1, const std::string& line2, FitterCommand& command);

// Locates a program ("~" entries) or a fitter library: the current directory, the
// program directory, then every PATH item. Sets ctx.found_dir and returns the full path
// without the library extension; ends the run with "could not find program:  " or
// "could not find PATH in ENVIRONMENT".
std::string find_fitter(KernelContext& ctx, const std::string& name, bool is_program);

// The fitter row: reads and deletes the command file and starts the fitter it names.
// Returns the fitter's result (0 fits, 1 does not): a fitter program that ends with a
// non-zero exit status, or with 0 but no JEDEC file written, did not fit, nor did one whose
// compile was stopped meanwhile; a failed fitter's result files are removed
// (fitter_results.hpp).
int run_fitter(KernelContext& ctx);

}  // namespace drom::kernel
