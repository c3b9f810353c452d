// The OR arrays of the special tables: not set up yet.
#include "compiler/phases/output/output_writers.hpp"

namespace drom::output {

void family_c_or_arrays(OutputRun&, GroupContext&) {}

}  // namespace drom::output
