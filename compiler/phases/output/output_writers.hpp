#pragma once
// The writers the output driver calls, each in the driver's fixed order of steps, and the
// run-level state some of them keep across the design groups of a run. Every writer takes
// the run (options, messages, paths) and the group (design, device, pin index, fuse map
// on request through group_fuse_map).
#include <memory>

#include "compiler/common/message_reporter.hpp"
#include "compiler/phases/output/output_driver.hpp"

namespace drom::output {

// Documentation file (option x), opened at the start of the run and closed at its end;
// the format programs write the fuse plot (program 9, option f) into it and the HL
// download (program 1, option i) into a file of their own.
void doc_open(OutputRun& run);
void doc_write_design(OutputRun& run, GroupContext& group);
void doc_totals(OutputRun& run, GroupContext& group);
void doc_close(OutputRun& run);
void fp_run(OutputRun& run, GroupContext& group, int program);
void fp_close_output(OutputRun& run);

// Berkeley PLA files: the plain form (fitter number 0) and the fitter form.
void write_plain_pla(OutputRun& run, GroupContext& group);
void write_fitter_pla(OutputRun& run, GroupContext& group, int fitter);

// Absolute file and signal file (options a and s): opened for each group; the absolute
// file is closed at the end of the run and removed when the run ends by a fatal error.
void abs_open(OutputRun& run, GroupContext& group);
void abs_write_group(OutputRun& run, GroupContext& group);
void sim_write_group(OutputRun& run, GroupContext& group);
void abs_close(OutputRun& run);

// PALASM source (option c), programming object file (family E with option j), EDIF
// netlist (switch t), PDIF symbol (option p).
void write_palasm(OutputRun& run, GroupContext& group);
void write_pof(OutputRun& run, GroupContext& group);
void write_edif(OutputRun& run, GroupContext& group);
void write_pdif(OutputRun& run, GroupContext& group);

// Family D: the local-feedback check of every output with product terms, before the fuse
// map is built; true when any term is faulty (each fault reported): the run then stops.
bool family_d_local_feedback_faults(const DesignGroup& design, const OutputDevice& device,
                                    const PinIndex& index, common::MessageReporter& messages);

// Family C: the OR arrays of the group's family table, set up before the writers.
void family_c_or_arrays(OutputRun& run, GroupContext& group);

}  // namespace drom::output
