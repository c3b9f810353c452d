/*
 * Carries out one choice of the Run menu. Option letters and paths are gathered from the IDE state
 * into a KernelCall, and two local callbacks go with it to the kernel runner: one fills the run
 * record from the window ids it is given, the other clears old outputs. When the runner returns
 * true, the same letters decide whether the simulation file goes on to the waveform tool.
 */
#include "ide/build/compile_runs.hpp"

#include <filesystem>

#include "ide/build/design_outputs.hpp"
#include "ide/shell/app_title.hpp"
#include "ide/shell/ide_state.hpp"
#include "platform/gui/message_list.hpp"
#include "platform/qt/dialog_service.hpp"

namespace drom::ide {

namespace fs = std::filesystem;

namespace {

std::string without_slash(std::string directory) {
  // The size test keeps the root whole: "/" stays, while "/opt/drom/" becomes "/opt/drom".
  if (directory.size() > 1 && directory.back() == '/') directory.pop_back();
  return directory;
}

}  // namespace

void CompileRuns::run(gui::RunKind kind) {
  if (kernel_.running()) return;
  IdeState& state = host_.state();
  platform::qt::DialogService& dialogs = host_.dialogs();

  const std::string failed =
      gui::check_run_inputs(state.settings.library_name, state.settings.device_catalog, state.design_base);
  if (!failed.empty()) {
    dialogs.message(QString::fromStdString(failed), app_title());
    return;
  }
  const bool compile = gui::is_compile(kind);
  // A copy, so the change for DepCompile below does not reach the stored options.
  std::string letters = compile ? state.options.options.compiler : state.options.options.simulator;
  if (kind == gui::RunKind::DepCompile) {
    std::error_code error;
    letters = gui::dep_compile_options(letters, fs::exists(state.design_base + ".si", error));
  }

  gui::KernelCall call;
  call.kind = kind;
  call.shared_dir = state.layout.shared_dir;
  // The project's directory is the current directory while the kernel runs.
  call.directory = fs::path(state.design_base).parent_path().string();
  call.list_box = host_.message_list().id();
  call.title = app_title();
  // Both callbacks capture locals by reference, so they must not be called after this method has
  // returned.
  const auto make_record = [&](std::uint32_t status_window, std::uint32_t list_box, run_record& record) {
    gui::RunFields fields;
    fields.status_window = status_window;
    fields.list_box = list_box;
    fields.program_dir = state.layout.shared_dir;
    fields.options = letters;
    fields.library = state.settings.library_name;
    fields.device = gui::is_device_dependent(kind) ? state.device_name : "virtual";
    fields.source = state.design_base;
    fields.tail = without_slash(state.layout.program_dir);
    record = gui::make_run_record(fields);
    return std::string();
  };
  const auto delete_outputs = [&] {
    // A simulation deletes nothing: the ".abs" file created for it is itself among the output
    // extensions.
    if (compile) delete_design_outputs(state.design_base);
  };
  kernel_.on_modal = on_modal;
  if (!kernel_.run(call, dialogs, host_.run_parent(), make_record, delete_outputs)) return;

  // The letter depends on the kind: among the compiler's letters 'd' already stands for
  // deactivating unused OR terms, so a compile asks with 'w'.
  const bool hand_off = compile ? gui::has_letter(letters, 'w') : gui::has_letter(letters, 'd');
  if (hand_off) host_.dde_open_file("Wavoria", QString::fromStdString(state.design_base) + ".SI");
}

}  // namespace drom::ide
