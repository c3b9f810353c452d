#pragma once
// The kernel's numbered messages ("dk") and closing texts.
#include "compiler/common/message_reporter.hpp"

namespace drom::kernel {

enum KernelMessage : int {
  kCouldNotOpen = 1,
  kCouldNotExecute = 2,
  kNoPath = 3,
  kCouldNotFindProgram = 5,
  kInvalidFlag = 7,
  kOutOfMemory = 8,
  kFileReadError = 9,
  kFitterCouldNotFit = 10,
  kFatalFitterError = 11,
  kInvalidInterface = 13,
  kBadLibrary = 14,
  kDeviceNotInLibrary = 15,
  kNoTargetDevice = 16,
  kEntryNotFound = 19,
};

// Negative codes of the fatal path choose a closing text without a numbered message.
inline constexpr int kCloseFatal = -1;       // "Fatal DROM errors encountered ..."
inline constexpr int kCloseDromErrors = -2;  // "DROM errors encountered!"
inline constexpr int kCloseTvaxErrors = -3;  // "TVAX errors encountered!"

const common::MessageDialect& kernel_dialect();
// Closing text for a fatal code: index -code-1 for negative codes, else index 0.
const char* closing_text(int code);

}  // namespace drom::kernel
