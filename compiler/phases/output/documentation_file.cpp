// The documentation file: not written yet.
#include "compiler/phases/output/output_writers.hpp"

namespace drom::output {

void doc_open(OutputRun&) {}

void doc_write_design(OutputRun&, GroupContext&) {}

void doc_totals(OutputRun&, GroupContext&) {}

void doc_close(OutputRun&) {}

}  // namespace drom::output
