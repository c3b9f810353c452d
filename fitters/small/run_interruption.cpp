/*
 * Turns a noted interruption into a RunInterrupted exception and prints the message for it.
 */
#include "fitters/small/run_interruption.hpp"

#include "fitters/small/log.hpp"

namespace drom::small {

RunInterruption::RunInterruption()
    : action_([] {
        platform::take_interruption();
        throw RunInterrupted{};
      }) {}

void PrintUserInterruption(Log& log) {
  log.write(channel::kConsole | channel::kReport, "\nUser Interruption\n");
  // Pushes the console text out now instead of leaving it buffered.
  log.out().flush();
}

}  // namespace drom::small
