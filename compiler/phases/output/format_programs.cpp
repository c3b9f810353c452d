// The format programs as the output driver runs them: the HL download file (program 1),
// framed by STX and ETX, and the fuse plot (program 9), appended to the documentation file
// with its legend and the chip diagram.
#include "compiler/phases/output/format_programs.hpp"

#include "compiler/common/file_names.hpp"
#include "compiler/phases/output/chip_diagram.hpp"
#include "compiler/phases/output/documentation_file.hpp"
#include "compiler/phases/output/jedec_output.hpp"
#include "compiler/phases/output/output_file.hpp"
#include "compiler/phases/output/output_writers.hpp"

namespace drom::output {
namespace {

constexpr char kStx = 2;
constexpr char kEtx = 3;

FormatOutputState& format_state(OutputRun& run) {
  if (!run.format_output) run.format_output = std::make_shared<FormatOutputState>();
  return *run.format_output;
}

// Writes the HL file when one is pending; the file appears whole or not at all.
void close_hl(OutputRun& run) {
  if (!run.format_output || !run.format_output->hl_open) return;
  FormatOutputState& state = *run.format_output;
  state.hl_open = false;
  const std::string text = std::move(state.hl_text);
  state.hl_text.clear();
  if (!write_text_file(state.hl_path, text)) run.messages.fatal(kCouldNotOpen, state.hl_path);
}

// Runs one program into its output: the fuse plot into the documentation file (opened,
// with the design banner and title block, when it is not open yet), any other program into
// a file of its own named with `extension`.
void fp_execute(OutputRun& run, GroupContext& group, int mode, const std::string& extension) {
  const OutputDevice& device = *group.device;
  const std::vector<FormatStep> steps = read_format_steps(device);
  FormatInputs inputs;
  if (group.fuse_map && group.fuse_map->built()) inputs.fuses = &group.fuse_map->fuses();
  if (group.prom.present) inputs.prom = &group.prom;
  std::string text;
  if (!fp_execute_program(steps, mode, format_state(run).counters, inputs, run.messages, text)) return;

  if (mode == kFormatProgramFusePlot) {
    if (!doc_is_open(run)) {
      doc_open(run);
      doc_write(run, doc_design_head(run, group));
    } else {
      doc_write(run, "\f");
    }
    doc_write(run, doc_banner("Fuse Plot", kDocWidth, '=') + "\n");
    doc_flush(run);
    doc_write(run, text);
    doc_write(run, fp_legend(device.arch_kind()));
    doc_flush(run);
    return;
  }
  FormatOutputState& state = format_state(run);
  close_hl(run);  // an earlier group's file
  state.hl_path = fp_output_name(run, group, extension);
  state.hl_open = true;
  state.hl_text = std::string(1, kStx) + text + std::string(1, kEtx);
}

}  // namespace

std::string fp_legend(std::uint8_t arch_kind) {
  switch (arch_kind) {
    case 0:
    case 1:
    case 2:
    case 7:
      return "\n\nLEGEND    X : fuse not blown \n          - : fuse blown \n";
    case 3:
    case 5:
    case 6:
      return "\n\nLEGEND    single fuse\n"
             "          L : active level low        H : active level high\n"
             "          A : active fuse not blown   . : active fuse blown\n\n"
             "          double fuse\n"
             "          0 : neither fuse blown      - : both fuses blown\n"
             "          L : first fuse blown        H : second fuse blown\n"
             "          A : generate                . : propagate\n";
    default:
      return "";
  }
}

std::string fp_output_name(OutputRun& run, const GroupContext& group, const std::string& extension) {
  const std::string directory = common::dir_part(run.source);
  if (run.options.has(kFlagNamedAfterSource)) return common::make_out_name(directory, run.source, extension);
  const std::string& name = group.design.design_name;
  if (name == "no_name") run.messages.warning(kHeaderNameUndefined, "hl");
  if (common::refused_design_name(name)) run.messages.fatal(kCouldNotOpen, name);
  return common::make_out_name(directory, name, extension);
}

void fp_run(OutputRun& run, GroupContext& group, int program) {
  const std::string extension = program == kFormatProgramFusePlot ? ".doc" : ".hl";
  if (!run.na8_is_one) {
    group_fuse_map(run, group);
    fp_execute(run, group, program, extension);
  }
  if (program == kFormatProgramFusePlot && doc_is_open(run)) {
    doc_write(run, chip_diagram(group.design, *group.device));
    doc_flush(run);
  }
  if (program == kFormatProgramFusePlot) {
    doc_flush(run);
  } else {
    close_hl(run);
  }
}

// At the end of the run: the HL output still pending is written, and the documentation
// file, which the fuse plot may have opened without option x, is closed.
void fp_close_output(OutputRun& run) {
  close_hl(run);
  doc_close(run);
}

}  // namespace drom::output
