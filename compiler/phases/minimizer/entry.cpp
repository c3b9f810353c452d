// Entry of libdromm.so: the logic minimizer phase.
#include "compiler/common/entries.h"
#include "compiler/common/phase_entry.hpp"
#include "compiler/phases/minimizer/minimizer_messages.hpp"
#include "compiler/phases/minimizer/minimizer_run.hpp"

// The messages object lives inside the first callback, for one run. The second callback reports
// exhausted memory and therefore creates its own, as it cannot reach the first one.
extern "C" int32_t DrommProc(uint32_t listbox, uint32_t notify, int32_t argc, char** argv) {
  using namespace drom;
  return common::phase_entry(
      listbox, notify, argc, argv,
      [&] {
        minimizer::MinimizerMessages messages;
        return minimizer::run_minimizer(messages, argc, argv);
      },
      [] { minimizer::MinimizerMessages().fatal(minimizer::kOutOfMemory, "initialization"); });
}
