/*
 * Checks a request, describes the kernel call and hands it to kernel_ with a callback that fills
 * the run record once the status window's handles are known. Refusals come back as text, where an
 * empty string means go on.
 */
#include "waveform/frame/wave_runs.hpp"

#include <filesystem>

#include "platform/qt/dialog_service.hpp"

namespace drom::wavoria {

namespace fs = std::filesystem;

bool WaveRuns::run(const Request& request, QWidget* parent) {
  if (kernel_.running()) return false;
  const std::string failed = check_wave_run_inputs(request.library, request.design);
  if (!failed.empty()) {
    dialogs_.message(QString::fromStdString(failed), title_);
    return false;
  }
  gui::KernelCall call;
  call.kind = run_kind(request.run);
  call.shared_dir = request.shared_dir;
  // The design's directory is current while the kernel runs, so its hand-over files land
  // beside the design.
  call.directory = fs::path(request.design).parent_path().string();
  call.title = title_;
  const auto make_record = [&](std::uint32_t status_window, std::uint32_t list_box, run_record& record) {
    WaveRunInputs inputs;
    inputs.run = request.run;
    inputs.status_window = status_window;
    inputs.list_box = list_box;
    inputs.shared_dir = request.shared_dir;
    inputs.program_dir = request.program_dir;
    inputs.library = request.library;
    inputs.design = request.design;
    const gui::RunFields fields = wave_run_fields(inputs);
    // A text that does not fit is refused before the record is filled or a run number used up.
    if (std::string too_long = record_text_too_long(fields); !too_long.empty()) return too_long;
    record = gui::make_run_record(fields);
    // Set after the assignment above, which replaces the whole record.
    record.number = next_run_number();
    return std::string();
  };
  // Copied at each run, so a handler set after construction still takes effect.
  kernel_.on_modal = on_modal;
  return kernel_.run(call, dialogs_, parent, make_record);
}

}  // namespace drom::wavoria
