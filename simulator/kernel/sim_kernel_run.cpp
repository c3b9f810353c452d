#include "simulator/kernel/sim_kernel_run.hpp"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <new>
#include <string>

#include "compiler/common/printer.hpp"
#include "compiler/common/run_status.hpp"
#include "compiler/common/text_format.hpp"
#include "platform/host_hooks.hpp"
#include "simulator/kernel/sim_kernel_messages.hpp"
#include "simulator/kernel/sim_options.hpp"

namespace drom::sim_kernel {
namespace {

constexpr std::size_t kRecordText = sizeof(run_record::progdir);

// A record text up to its NUL, or to the end of its field when the caller left none.
std::string record_text(const char* field) { return std::string(field, strnlen(field, kRecordText)); }

drom_phase_proc entry_for(const SimKernelContext& ctx, const ModuleRow& row) {
  switch (row.kind) {
    case ModuleKind::EngineA:
      return ctx.entries.tvaxa;
    case ModuleKind::EngineV:
      return ctx.entries.kvaxa;
    default:
      return nullptr;  // the kernel's own row and unknown kinds are not run
  }
}

int run_phase(SimKernelContext& ctx, const ModuleRow& row) {
  drom_phase_proc entry = entry_for(ctx, row);
  if (entry == nullptr) return 0;
  return entry(common::wp_get_listbox(), ctx.notify, 9, ctx.argument_vector());
}

int kernel_run(SimKernelContext& ctx, int argc, char** argv) {
  common::out_fprintf(stdout, "%s: %s - Version %s\n", "TVAX(WM)", "DROM Simulation Program", "5.0a");
  ctx.engine_v = false;
  ctx.start_time = std::time(nullptr);
  modules_default(ctx.modules);
  if (parse_command_line(ctx, argc, argv) < 2) {
    // Too few words: the usage. The library never ends its caller's process; the run
    // counts as done, as the console program's own usage does.
    kernel_usage(stdout);
    return 0;
  }
  run_phases(ctx);
  ctx.status_text("Simulation successful!");
  common::out_fprintf(stdout, "total time: %d secs\n", ctx.seconds_since_start());
  return 0;
}

// Runs the kernel under the fatal-error unwind point.
template <typename Body>
int guarded(SimKernelContext& ctx, Body body) {
  return common::run_guarded(body, [&] { ctx.fatal(kOutOfMemory, "initialization"); });
}

}  // namespace

const EngineEntries& linked_engine_entries() {
  static const EngineEntries entries{TvaxaProc, KvaxaProc};
  return entries;
}

int run_phases(SimKernelContext& ctx) {
  for (const ModuleRow& row : ctx.modules) {
    if (row.enabled == 2) break;
    if (row.enabled != 1) continue;
    ctx.set_na(0, row.name);
    common::out_fprintf(stdout, "%s\n", row.name);
    ctx.status_module(row.name);
    const std::time_t module_start = std::time(nullptr);
    const int result = run_phase(ctx, row);
    common::send_status_memory(ctx.notify);
    common::send_status_time(ctx.notify, ctx.seconds_since_start());
    common::out_fprintf(stdout, "time: %d secs\n", static_cast<int>(std::time(nullptr) - module_start));
    // The engine has reported its own errors.
    if (result == 1) ctx.fatal(kSilentFatal);
  }
  return 0;
}

int kernel_proc(const EngineEntries& entries, std::int32_t number, std::uint32_t listbox,
                std::uint32_t notify, int argc, char** argv) {
  // The command-line form is the console's: its text goes to the standard streams.
  common::wp_set_console(1);
  platform::WaitCursor cursor;
  common::wp_set_listbox(listbox);
  common::set_notify_window(notify);
  SimKernelContext ctx(Form::CommandLine, number, entries);
  ctx.notify = notify;
  return guarded(ctx, [&] {
    common::wp_reset_listbox();
    return kernel_run(ctx, argc, argv);
  });
}

int kernel_vb(const EngineEntries& entries, const run_record* record) {
  // A run without a list box has only the console to write to.
  if (record->listbox == 0) common::wp_set_console(1);
  platform::WaitCursor cursor;
  common::wp_set_listbox(record->listbox);
  common::set_notify_window(record->notify);
  SimKernelContext ctx(Form::Record, record->number, entries);
  ctx.notify = record->notify;
  ctx.status_listbox = record->listbox;
  // Copies of the record's texts: the kernel only reads the record.
  const std::string progdir = record_text(record->progdir);
  const std::string options = record_text(record->options);
  const std::string library = record_text(record->library);
  const std::string device = record_text(record->device);
  const std::string source = record_text(record->source);
  const std::string reserved = record_text(record->reserved1);
  ctx.run_number_text = common::format("%06d", static_cast<int>(record->number));
  ctx.set_na(0, "&");
  ctx.set_na(1, progdir.c_str());
  ctx.set_na(2, library.c_str());
  ctx.set_na(3, ctx.run_number_text.c_str());
  ctx.set_na(4, device.c_str());
  ctx.set_na(5, source.c_str());
  ctx.set_na(6, options.c_str());
  ctx.set_na(7, reserved.c_str());
  ctx.set_na(8, "&");
  return guarded(ctx, [&] {
    common::wp_reset_listbox();
    // na[1] to na[6] are the command words of the run.
    return kernel_run(ctx, 7, ctx.argument_vector());
  });
}

}  // namespace drom::sim_kernel
