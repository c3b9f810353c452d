// Entry of libdromx.so: the preprocessor phase.
#include <new>

#include "compiler/common/entries.h"
#include "compiler/common/printer.hpp"
#include "compiler/phases/preprocessor/preprocessor_messages.hpp"
#include "compiler/phases/preprocessor/preprocessor_run.hpp"
#include "compiler/phases/preprocessor/source_files.hpp"
#include "platform/host_hooks.hpp"

extern "C" int32_t DromxProc(uint32_t listbox, uint32_t notify, int32_t argc, char** argv) {
  using namespace drom;
  platform::WaitCursor cursor;
  // No list box means the console: output to a window that does not exist is lost.
  if (listbox == 0) common::wp_set_console(1);
  common::wp_set_listbox(listbox);
  common::set_notify_window(notify);
  if (argc < 3 || argv == nullptr) return 1;
  try {
    common::MessageReporter reporter(preprocessor::preprocessor_dialect());
    preprocessor::DiskFiles files;
    try {
      return preprocessor::run_preprocessor(reporter, files, argc, argv);
    } catch (const common::FatalError&) {
      return 1;
    } catch (const std::bad_alloc&) {
      try {
        reporter.fatal(preprocessor::kOutOfMemory, "");
      } catch (const common::FatalError&) {
      }
      return 1;
    }
  } catch (...) {
    return 1;
  }
}
