#include "fitters/kit/core/messages.hpp"

#include <new>
#include <ostream>
#include <string>

#include "fitters/kit/core/message_table.hpp"
#include "fitters/kit/core/timers.hpp"

namespace drom::fitkit {

void MsgPrint(KitRun& run, std::string_view text) { run.console->write(text.data(), static_cast<std::streamsize>(text.size())); }

void MsgPrintCode(KitRun& run, int code, std::string_view text) {
  const KitMessage* message = FindKitMessage(code);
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

int KitRunCommand(KitRun& run, const std::function<int()>& command) {
  TimerUpdate(run);
  int result = 0;
  try {
    try {
      result = command();
    } catch (const std::bad_alloc&) {
      KitMemoryFull(run);
    }
  } catch (const KitAbortSignal&) {
    result = 0;
  }
  TimerUpdate(run);
  return result;
}

}  // namespace drom::fitkit
