/*
 * Holds the kernel's wording: numbered messages, handed to the reporter as a dialect, and the
 * closing texts that end a fatal run. A code of 0 or more picks a numbered message, a negative one
 * only a closing text.
 */
#include "compiler/kernel/kernel_messages.hpp"

#include <array>

namespace drom::kernel {
namespace {

// The index is the message code, so kEntryNotFound (19) is the last text. The empty texts hold
// places 12 and 17; dropping one would shift every later message.
constexpr std::array<const char*, 20> kTexts = {
    "program error:  ",
    "could not open:  ",
    "could not execute program:  ",
    "could not find PATH in ENVIRONMENT",
    "could not find LIBDROM in ENVIRONMENT",
    "could not find program:  ",
    "insufficient memory to execute program:  ",
    "invalid flag:  ",
    "out of memory:  ",
    "file read error, unexpected end of file: ",
    "Fitter could not fit design",
    "Fatal fitter error during processing",
    "",
    "invalid library interface",
    "bad library file:  ",
    "device not in library:  ",
    "target device not specified",
    "",
    "command line too large for ",
    "could not find entry:  ",
};

constexpr std::array<const char*, 3> kClosing = {
    "\nFatal DROM errors encountered ... program aborted!\n",
    "\nDROM errors encountered!\n",
    "\nTVAX errors encountered!\n",
};

const common::MessageDialect kDialect{
    .letters = {'d', 'k'},
    .texts = kTexts,
};

}  // namespace

const common::MessageDialect& kernel_dialect() { return kDialect; }

const char* closing_text(int code) {
  if (code >= 0) return kClosing[0];
  // -1 gives index 0 and -3 gives 2; -4 would give 3, past the end, and falls back to the first
  // text.
  int index = -code - 1;
  return index < static_cast<int>(kClosing.size()) ? kClosing[index] : kClosing[0];
}

}  // namespace drom::kernel
