#include "compiler/kernel/kernel_run.hpp"

#include <cstdio>
#include <cstring>

#include "compiler/common/message_reporter.hpp"
#include "compiler/common/printer.hpp"
#include "compiler/common/text_format.hpp"
#include "compiler/kernel/options.hpp"
#include "compiler/kernel/phase_runner.hpp"
#include "compiler/kernel/run_reservation.hpp"
#include "platform/dynamic_library.hpp"
#include "platform/host_hooks.hpp"

namespace drom::kernel {
namespace {

// Up to and including the last separator of the caller's program name. A bare name
// gives the directory of the kernel library itself: the shared directory, where the
// fitter programs are installed.
std::string program_directory(const char* program) {
  std::string text = program != nullptr ? program : "";
  std::size_t sep = text.find_last_of("/\\");
  if (sep != std::string::npos) return text.substr(0, sep + 1);
  return platform::directory_of_address(reinterpret_cast<const void*>(&kernel_vb));
}

int kernel_run(KernelContext& ctx, int argc, char** argv, const char* program, char* record_options) {
  common::out_fprintf(stdout, "%s: %s\nVersion %s\n", "DROM(WM)", "DROM Logic Compiler", "5.0a");
  ctx.program_dir = program_directory(program);
  ctx.start_time = std::time(nullptr);
  phases_default(ctx.phases);
  if (ctx.form == Form::CommandLine) {
    if (parse_command_line(ctx, argc, argv) < 2) {
      // Too few arguments: the usage, and a failed run (the library never ends the
      // caller's process).
      kernel_usage(stdout);
      return 1;
    }
  } else {
    parse_options(ctx, record_options);
  }
  // The run's work files are its own from here on, and go when it ends.
  RunReservation reservation(ctx);
  int result = run_phases(ctx);
  ctx.status_text(result == 0 ? "Compilation successful!" : "Errors encountered");
  common::out_fprintf(stdout, "total time: %d secs\n\n", ctx.seconds_since_start());
  return result;
}

// Runs the kernel under the fatal-error unwind point.
template <typename Body>
int guarded(KernelContext& ctx, Body body) {
  return common::run_guarded(body, [&] { ctx.fatal(8, ""); });
}

}  // namespace

const PhaseEntries& linked_phase_entries() {
  static const PhaseEntries entries{DromxProc, DromaProc, DrombProc, DrommProc,
                                    DromcProc, TvaxaProc, KvaxaProc};
  return entries;
}

int kernel_proc(const PhaseEntries& entries, std::int32_t number, std::uint32_t listbox, std::uint32_t notify,
                int argc, char** argv) {
  platform::WaitCursor cursor;
  // No list box means the console: output to a window that does not exist is lost.
  if (listbox == 0) common::wp_set_console(1);
  common::wp_set_listbox(listbox);
  common::set_notify_window(notify);
  KernelContext ctx(Form::CommandLine, number, entries);
  ctx.notify = notify;
  // The shared-files directory follows the two reserved entries after the arguments;
  // a caller that gives fewer entries has none.
  if (argv[argc] != nullptr && argv[argc + 1] != nullptr && argv[argc + 2] != nullptr)
    ctx.set_na(1, argv[argc + 2]);
  else
    ctx.set_na(1, "");
  return guarded(ctx, [&] {
    common::wp_reset_listbox();
    return kernel_run(ctx, argc, argv, argc > 0 ? argv[0] : nullptr, nullptr);
  });
}

int kernel_vb(const PhaseEntries& entries, run_record* record) {
  common::wp_set_console(0);
  platform::WaitCursor cursor;
  common::wp_set_listbox(record->listbox);
  common::set_notify_window(record->notify);
  KernelContext ctx(Form::Record, record->number, entries);
  ctx.notify = record->notify;
  ctx.status_listbox = record->listbox;
  // The record's texts end inside their fields even when the caller forgot the NUL.
  for (char* field :
       {record->progdir, record->options, record->library, record->device, record->source, record->reserved1})
    field[255] = '\0';
  ctx.run_number_text = common::format("%06d", static_cast<int>(record->number));
  ctx.set_na(0, "&");
  ctx.set_na(1, record->progdir);
  ctx.set_na(2, record->library);
  ctx.set_na(3, ctx.run_number_text.c_str());
  ctx.set_na(4, record->device);
  ctx.set_na(5, record->source);
  ctx.set_na(6, record->options);
  ctx.set_na(7, record->reserved1);
  return guarded(ctx, [&] {
    common::wp_reset_listbox();
    return kernel_run(ctx, 0, nullptr, record->progdir, record->options);
  });
}

}  // namespace drom::kernel
