#pragma once
// The simulator kernel's numbered messages ("sk").
#include "compiler/common/message_reporter.hpp"

namespace drom::sim_kernel {

enum SimKernelMessage : int {
  kProgramError = 0,
  kCouldNotOpen = 1,
  kNoLibdrom = 4,
  kInvalidFlag = 7,
  kOutOfMemory = 8,
  kFileReadError = 9,
  kInvalidInterface = 11,
  kBadLibrary = 12,
  kDeviceNotInLibrary = 13,
  kNoTargetDevice = 14,
};

// A fatal end without a message of its own (an engine reported its errors already).
inline constexpr int kSilentFatal = -1;

const common::MessageDialect& sim_kernel_dialect();

}  // namespace drom::sim_kernel
