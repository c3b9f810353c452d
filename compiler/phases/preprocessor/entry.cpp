// Entry of libdromx.so: the preprocessor phase.
#include "compiler/common/entries.h"
#include "compiler/common/phase_entry.hpp"
#include "compiler/phases/preprocessor/preprocessor_messages.hpp"
#include "compiler/phases/preprocessor/preprocessor_run.hpp"
#include "compiler/phases/preprocessor/source_files.hpp"

extern "C" int32_t DromxProc(uint32_t listbox, uint32_t notify, int32_t argc, char** argv) {
  using namespace drom;
  // The second callback captures nothing: the first one's reporter is gone once that callback has
  // been left, so it builds its own to report exhausted memory.
  return common::phase_entry(
      listbox, notify, argc, argv,
      [&] {
        common::MessageReporter reporter(preprocessor::preprocessor_dialect());
        // Made afresh inside the callback, so neither object outlives this call.
        preprocessor::DiskFiles files;
        return preprocessor::run_preprocessor(reporter, files, argc, argv);
      },
      [] {
        common::MessageReporter(preprocessor::preprocessor_dialect()).fatal(preprocessor::kOutOfMemory, "");
      });
}
