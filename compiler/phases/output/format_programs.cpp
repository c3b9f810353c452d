// The format programs: not run yet.
#include "compiler/phases/output/output_writers.hpp"

namespace drom::output {

void fp_run(OutputRun&, GroupContext&, int) {}

void fp_close_output(OutputRun&) {}

}  // namespace drom::output
