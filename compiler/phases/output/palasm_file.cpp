// The PALASM source file: not written yet.
#include "compiler/phases/output/output_writers.hpp"

namespace drom::output {

void write_palasm(OutputRun&, GroupContext&) {}

}  // namespace drom::output
