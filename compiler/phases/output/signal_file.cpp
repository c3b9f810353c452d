// The signal file: not written yet.
#include "compiler/phases/output/output_writers.hpp"

namespace drom::output {

void sim_write_group(OutputRun&, GroupContext&) {}

}  // namespace drom::output
