#include "compiler/kernel/phase_runner.hpp"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "compiler/common/absolute_file_name.hpp"
#include "compiler/common/device_library.hpp"
#include "compiler/common/file_names.hpp"
#include "compiler/common/printer.hpp"
#include "compiler/kernel/fitter_start.hpp"
#include "compiler/kernel/kernel_messages.hpp"

namespace drom::kernel {
namespace {


constexpr const char* kEngineA = "tvaxa";
constexpr const char* kEngineV = "kvaxa";

bool is_given(const char* slot) { return std::strcmp(slot, "&") != 0; }

// Chooses the simulation engine and names the simulator row after it.
void choose_engine(KernelContext& ctx, PhaseRow& row) {
  bool engine_v = false;
  if (is_given(ctx.na(4))) {
    common::DeviceInfoBlock info{};
    int result = common::dl_get_device_info(info, ctx.na(4), ctx.na(2));
    switch (result) {
      case common::kDlFound:
        engine_v = info[common::info_field::kArchKind] == common::kArchEngineVDevices;
        break;
      case common::kDlWrongInterface:
        ctx.fatal(kInvalidInterface);
      case common::kDlDeviceUnknown:
        ctx.fatal(kNoTargetDevice);
      case common::kDlNotInLibrary:
        ctx.fatal(kDeviceNotInLibrary, ctx.na(4));
      case common::kDlBadLibrary:
        ctx.fatal(kBadLibrary, ctx.na(2));
      default:
        break;
    }
  } else {
    const std::string abs_path = common::absolute_file_name(ctx.na(5));
    std::string device;
    int result = common::sim_engine_from_abs(abs_path, ctx.na(2), device);
    switch (result) {
      case common::kAbsEngineV:
        engine_v = true;
        break;
      case common::kAbsEngineA:
        break;
      case common::kAbsNotOpened:
        ctx.fatal(kCouldNotOpen, abs_path);
      case common::kAbsShortHeader:
        ctx.fatal(kFileReadError, abs_path);
      case common::kDlCannotOpen:
        ctx.fatal(kCouldNotOpen, ctx.na(2));
      case common::kDlOpenFailed:
        ctx.fatal(kFileReadError, ctx.na(2));
      case common::kDlWrongInterface:
        ctx.fatal(kInvalidInterface);
      case common::kDlDeviceUnknown:
        ctx.fatal(kNoTargetDevice);
      case common::kDlNotInLibrary:
        ctx.fatal(kDeviceNotInLibrary, device);
      case common::kDlBadLibrary:
        ctx.fatal(kBadLibrary, ctx.na(2));
      default:
        break;
    }
  }
  row.name = engine_v ? kEngineV : kEngineA;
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

}  // namespace

int run_phases(KernelContext& ctx) {
  for (PhaseRow& row : ctx.phases) {
    if (row.enabled != 1) continue;
    if (row.kind == PhaseKind::Simulator) choose_engine(ctx, row);
    if (!row.extra.empty()) {
      // The engine sees only the download letters and its own.
      ctx.letters.clear();
      if (ctx.j_flag) ctx.letters += 'j';
      if (ctx.n_flag) ctx.letters += 'n';
      ctx.letters += row.extra;
    }
    ctx.set_na(0, row.name.c_str());
    int result = run_one_phase(ctx, row);
    if (result == 0) continue;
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
  return 0;
}

}  // namespace drom::kernel
