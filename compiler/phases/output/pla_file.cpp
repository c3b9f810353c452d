// The Berkeley PLA files: not written yet.
#include "compiler/phases/output/output_writers.hpp"

namespace drom::output {

void write_plain_pla(OutputRun&, GroupContext&) {}

void write_fitter_pla(OutputRun&, GroupContext&, int) {}

}  // namespace drom::output
