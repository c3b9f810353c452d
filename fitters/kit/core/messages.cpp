/*
 * Prints the kit's messages on the run's console and contains the exceptions that end a command
 * early. A fatal path stores its error number in the run before throwing, so the number outlives
 * the unwinding and KitRunCommand only has to supply the result 0.
 */
#include "fitters/kit/core/messages.hpp"

#include <new>
#include <ostream>
#include <string>

#include "fitters/kit/core/message_table.hpp"
#include "fitters/kit/core/timers.hpp"
#include "fitters/minimizer/cube/cube_policy.hpp"

namespace drom::fitkit {

void MsgPrint(KitRun& run, std::string_view text) {
  run.console->write(text.data(), static_cast<std::streamsize>(text.size()));
}

void MsgPrintCode(KitRun& run, int code, std::string_view text) {
  const KitMessage* message = FindKitMessage(code);
  // KitAbort throws, so the code below this block always has a table entry.
  if (message == nullptr) {
    MsgPrint(run, FormatKitMessage("Fatal Error -  %s\n", text));
    KitAbort(run, kit_error::kFatalMessage);
  }
  // Message 5 prints an empty argument whatever it is given.
  const std::string_view argument = message->ignores_argument ? std::string_view{} : text;
  MsgPrint(run, FormatKitMessage(message->text, argument));
  if (message->second_text != nullptr) MsgPrint(run, FormatKitMessage(message->second_text, {}));
}

void MsgError(KitRun& run, int code, std::string_view text) { MsgPrintCode(run, code, text); }

void KitAbort(KitRun& run, int code) {
  run.error_number = code == 0 ? kit_error::kInternal : code;
  throw KitAbortSignal{run.error_number};
}

void KitMemoryFull(KitRun& run) {
  MsgPrint(run, "\nMemory Full\n");
  KitAbort(run, kit_error::kMemoryFull);
}

namespace {

void MinimizerFatal(KitRun& run, const cube::CubeFatal& fatal) {
  // Flushed first so that earlier console text comes out ahead of the fatal message when both
  // streams share a terminal.
  run.console->flush();
  std::ostream& err = *run.standard_error;
  if (fatal.code() == cube::kFatalOutOfMemory) {
    err << "\nout of memory allocating " << static_cast<long>(fatal.bytes()) << " bytes\n";
  } else {
    err << "espresso: " << cube::cube_fatal_text(fatal.code(), fatal.item()) << '\n';
  }
  err.flush();
  run.error_number = kit_error::kMinimizerFatal;
}

}  // namespace

int KitRunCommand(KitRun& run, const std::function<int()>& command) {
  TimerUpdate(run);
  int result = 0;
  try {
    // The inner try is needed because KitMemoryFull throws KitAbortSignal from within a handler,
    // and handlers of the same try would not catch it.
    try {
      result = command();
    } catch (const std::bad_alloc&) {
      KitMemoryFull(run);
    }
  } catch (const KitAbortSignal&) {
    result = 0;
  } catch (const cube::CubeFatal& fatal) {
    MinimizerFatal(run, fatal);
    result = 0;
  }
  // Reached after a normal return and after both handled aborts; any other exception type leaves
  // without this second timer update.
  TimerUpdate(run);
  return result;
}

}  // namespace drom::fitkit
