// The PDIF symbol file: not written yet.
#include "compiler/phases/output/output_writers.hpp"

namespace drom::output {

void write_pdif(OutputRun&, GroupContext&) {}

}  // namespace drom::output
