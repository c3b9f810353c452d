// The absolute file: not written yet.
#include "compiler/phases/output/output_writers.hpp"

namespace drom::output {

void abs_open(OutputRun&, GroupContext&) {}

void abs_write_group(OutputRun&, GroupContext&) {}

void abs_close(OutputRun&) {}

}  // namespace drom::output
