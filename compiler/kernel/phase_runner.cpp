#include "compiler/kernel/phase_runner.hpp"

#include <cstdio>
#include <ctime>

#include "compiler/common/engine_choice.hpp"
#include "compiler/common/file_names.hpp"
#include "compiler/common/printer.hpp"
#include "compiler/kernel/failed_compile.hpp"
#include "compiler/kernel/fitter_start.hpp"
#include "compiler/kernel/kernel_messages.hpp"
#include "platform/termination.hpp"

namespace drom::kernel {
namespace {

constexpr const char* kEngineA = "tvaxa";
constexpr const char* kEngineV = "kvaxa";

// The kernel's wording of the engine choice's failures.
const common::EngineChoiceMessages kEngineMessages{
    .could_not_open = kCouldNotOpen,
    .file_read_error = kFileReadError,
    .invalid_interface = kInvalidInterface,
    .bad_library = kBadLibrary,
    .not_in_library = kDeviceNotInLibrary,
    .no_target_device = kNoTargetDevice,
    .library_read_error = kFileReadError,
    .undefined_error = std::nullopt,
};

// Chooses the simulation engine and names the simulator row after it.
void choose_engine(KernelContext& ctx, PhaseRow& row) {
  const common::EngineChoice choice =
      common::choose_sim_engine(ctx.na(4), ctx.na(2), ctx.na(5), kEngineMessages);
  if (choice.failure) ctx.fatal(*choice.failure, choice.item);
  row.name = choice.engine_v() ? kEngineV : kEngineA;
}

drom_phase_proc entry_for(const KernelContext& ctx, const PhaseRow& row) {
  const PhaseEntries& e = ctx.entries;
  switch (row.kind) {
    case PhaseKind::Preprocessor:
      return e.dromx;
    case PhaseKind::Parser:
      return e.droma;
    case PhaseKind::Mapping:
      return e.dromb;
    case PhaseKind::Minimizer:
      return e.dromm;
    case PhaseKind::Output:
      return e.dromc;
    case PhaseKind::Simulator:
      return row.name == kEngineV ? e.kvaxa : e.tvaxa;
    default:
      return nullptr;
  }
}

// Calls one phase with timing and status; returns the phase's result.
int run_one_phase(KernelContext& ctx, PhaseRow& row) {
  if (row.kind == PhaseKind::Fitter) return run_fitter(ctx);
  std::time_t phase_start = std::time(nullptr);
  std::printf("%s\n", row.name.c_str());
  ctx.status_module(row.name);
  int result = 1;
  if (drom_phase_proc entry = entry_for(ctx, row); entry != nullptr)
    result = entry(common::wp_get_listbox(), ctx.notify, 9, ctx.argument_vector());
  ctx.status_memory();
  ctx.status_time(ctx.seconds_since_start());
  std::printf("time: %d secs\n", static_cast<int>(std::time(nullptr) - phase_start));
  std::fflush(stdout);
  return result;
}

// A program that takes termination requests (the console compiler) has the run stop at the
// first look after one came: inside a phase (which then fails), or between phases. What the
// run has written goes as after a failure; the program then ends by the signal.
void end_if_stopped(KernelContext& ctx) {
  const int signal_number = platform::termination_taken();
  if (signal_number == 0) return;
  remove_results_of_failed_compile(ctx);
  common::out_write(stdout, "\nthe compile was stopped by signal " + std::to_string(signal_number) + "\n");
  ctx.fatal(kCloseFatal);
}

}  // namespace

int run_phases(KernelContext& ctx) {
  for (PhaseRow& row : ctx.phases) {
    if (row.enabled != 1) continue;
    end_if_stopped(ctx);
    if (row.kind == PhaseKind::Simulator) choose_engine(ctx, row);
    if (!row.extra.empty()) {
      // The engine sees only the download letters and its own.
      ctx.letters.clear();
      if (ctx.j_flag) ctx.letters += 'j';
      if (ctx.n_flag) ctx.letters += 'n';
      ctx.letters += row.extra;
    }
    ctx.set_na(0, row.name.c_str());
    int result = 1;
    try {
      result = run_one_phase(ctx, row);
    } catch (const RunAborted&) {
      // A compile ended by a fatal error (a fitter that cannot be found, say) failed too.
      if (row.kind != PhaseKind::Simulator) remove_results_of_failed_compile(ctx);
      throw;
    }
    // A fit that was stopped has failed and says so below, as the fitter's end showed.
    if (row.kind != PhaseKind::Fitter) end_if_stopped(ctx);
    if (result == 0) {
      if (row.kind == PhaseKind::Parser) note_design_names(ctx);
      continue;
    }
    // The simulator runs on a compile that has succeeded: its results stand.
    if (row.kind != PhaseKind::Simulator) remove_results_of_failed_compile(ctx);
    if (result != 1) ctx.fatal(kFatalFitterError);
    switch (row.kind) {
      case PhaseKind::Output:
        ctx.fatal(kCloseDromErrors);
      case PhaseKind::Simulator:
        ctx.fatal(kCloseTvaxErrors);
      case PhaseKind::Fitter:
        ctx.fatal(kFitterCouldNotFit);
      default:
        ctx.fatal(kCloseFatal);
    }
  }
  end_if_stopped(ctx);
  return 0;
}

}  // namespace drom::kernel
