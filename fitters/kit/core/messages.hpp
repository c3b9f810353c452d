#pragma once
// The kit's numbered messages, its abort path and its command runner. Every message goes to
// the run's console stream. A fatal condition stores the error number and throws
// KitAbortSignal; the command runner catches it, so a failure ends its command only and
// the next command runs as usual.
#include <functional>
#include <string_view>

#include "fitters/kit/core/kit_run.hpp"

namespace drom::fitkit {

// Prints the message of `code` with `text` in place of its %s. A code outside the table
// prints "Fatal Error -  %s\n" and aborts the command with error number 99.
void MsgPrintCode(KitRun& run, int code, std::string_view text);
void MsgError(KitRun& run, int code, std::string_view text);

// Writes text as it stands on the console stream.
void MsgPrint(KitRun& run, std::string_view text);

// Stores `code` as the error number (0 is stored as 6) and ends the command.
[[noreturn]] void KitAbort(KitRun& run, int code);

// The memory-full path: "\nMemory Full\n", error number 3, end of the command.
[[noreturn]] void KitMemoryFull(KitRun& run);

// Runs one command. Its result, or 0 when it was ended by KitAbort, the memory-full path
// (std::bad_alloc included) or a file that had to open; the error number is then the one
// stored on the way. A fatal error of the minimizer's cube calculus (cube::CubeFatal) ends
// the command too: "espresso: %s\n", or for a failed allocation "\nout of memory allocating
// %ld bytes\n", on the run's standard error (after flushing the console stream), and error
// number 1, as the minimizer ends on it. The timers are updated before and after the command.
int KitRunCommand(KitRun& run, const std::function<int()>& command);

}  // namespace drom::fitkit
