#include "simulator/kernel/sim_engine_choice.hpp"

#include <cstring>

#include "compiler/common/absolute_file_name.hpp"
#include "compiler/common/device_library.hpp"
#include "simulator/kernel/sim_kernel_messages.hpp"

namespace drom::sim_kernel {
namespace {

bool is_given(const char* slot) { return std::strcmp(slot, "&") != 0; }

void use_engine_v(SimKernelContext& ctx) {
  ctx.engine_v = true;
  ctx.modules[kRowEngineA].enabled = 0;
  ctx.modules[kRowEngineV].enabled = 1;
}

// The device named on the command line. A library that cannot be opened leaves engine A
// to find that out with its own message.
void choose_from_device(SimKernelContext& ctx) {
  common::DeviceInfoBlock info{};
  switch (common::dl_get_device_info(info, ctx.na(4), ctx.na(2))) {
    case common::kDlFound:
      if (info[common::info_field::kArchKind] == common::kArchEngineVDevices) use_engine_v(ctx);
      return;
    case common::kDlWrongInterface:
      ctx.fatal(kInvalidInterface);
    case common::kDlDeviceUnknown:
      ctx.fatal(kNoTargetDevice);
    case common::kDlNotInLibrary:
      ctx.fatal(kDeviceNotInLibrary, ctx.na(4));
    case common::kDlBadLibrary:
      ctx.fatal(kBadLibrary, ctx.na(2));
    default:
      return;
  }
}

void choose_from_abs(SimKernelContext& ctx) {
  const std::string abs_path = common::absolute_file_name(ctx.na(5));
  std::string device;
  switch (common::sim_engine_from_abs(abs_path, ctx.na(2), device)) {
    case common::kAbsEngineV:
      use_engine_v(ctx);
      return;
    case common::kAbsEngineA:
      return;
    case common::kAbsNotOpened:
      ctx.fatal(kCouldNotOpen, abs_path);
    case common::kAbsShortHeader:
      ctx.fatal(kFileReadError, abs_path);
    case common::kDlCannotOpen:
      ctx.fatal(kCouldNotOpen, ctx.na(2));
    case common::kDlWrongInterface:
      ctx.fatal(kInvalidInterface);
    case common::kDlDeviceUnknown:
      ctx.fatal(kNoTargetDevice);
    case common::kDlNotInLibrary:
      ctx.fatal(kDeviceNotInLibrary, device);
    case common::kDlBadLibrary:
      ctx.fatal(kBadLibrary, ctx.na(2));
    default:
      ctx.fatal(kProgramError, "undefined error");
  }
}

}  // namespace

void choose_engine(SimKernelContext& ctx) {
  if (is_given(ctx.na(4)))
    choose_from_device(ctx);
  else
    choose_from_abs(ctx);
}

}  // namespace drom::sim_kernel
