#include "simulator/kernel/sim_engine_choice.hpp"

#include <string>
#include <string_view>

#include "compiler/common/absolute_file_name.hpp"
#include "compiler/common/engine_choice.hpp"
#include "simulator/core/input_file.hpp"
#include "simulator/kernel/sim_kernel_messages.hpp"

namespace drom::sim_kernel {
namespace {

// The simulator kernel's wording of the choice's failures: a library that fails after it
// was opened is no message of its own here, so it is an undefined error.
const common::EngineChoiceMessages kEngineMessages{
    .could_not_open = kCouldNotOpen,
    .file_read_error = kFileReadError,
    .invalid_interface = kInvalidInterface,
    .bad_library = kBadLibrary,
    .not_in_library = kDeviceNotInLibrary,
    .no_target_device = kNoTargetDevice,
    .library_read_error = std::nullopt,
    .undefined_error = kProgramError,
};

}  // namespace

void choose_engine(SimKernelContext& ctx) {
  // Without a device the absolute file's header names it: only a regular file is read, as
  // in the engine, so a directory or a device such as /dev/zero is a file that cannot be
  // opened rather than a short read or a nameless device.
  if (std::string_view(ctx.na(4)) == "&") {
    const std::string abs_path = common::absolute_file_name(ctx.na(5));
    if (!sim::names_regular_file(abs_path)) ctx.fatal(kCouldNotOpen, abs_path);
  }
  const common::EngineChoice choice =
      common::choose_sim_engine(ctx.na(4), ctx.na(2), ctx.na(5), kEngineMessages);
  if (choice.failure) ctx.fatal(*choice.failure, choice.item);
  if (!choice.engine_v()) return;
  ctx.engine_v = true;
  ctx.modules[kRowEngineA].enabled = 0;
  ctx.modules[kRowEngineV].enabled = 1;
}

}  // namespace drom::sim_kernel
