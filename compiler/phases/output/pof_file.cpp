// The programming object file: not written yet.
#include "compiler/phases/output/output_writers.hpp"

namespace drom::output {

void write_pof(OutputRun&, GroupContext&) {}

}  // namespace drom::output
