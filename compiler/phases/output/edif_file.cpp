// The EDIF netlist: not written yet.
#include "compiler/phases/output/output_writers.hpp"

namespace drom::output {

void write_edif(OutputRun&, GroupContext&) {}

}  // namespace drom::output
