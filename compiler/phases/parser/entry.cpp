// Entry of libdroma.so: the parser phase.
#include <new>

#include "compiler/common/entries.h"
#include "compiler/common/printer.hpp"
#include "compiler/phases/parser/parser_messages.hpp"
#include "compiler/phases/parser/parser_run.hpp"
#include "platform/host_hooks.hpp"

extern "C" int32_t DromaProc(uint32_t listbox, uint32_t notify, int32_t argc, char** argv) {
  using namespace drom;
  platform::WaitCursor cursor;
  // No list box means the console: output to a window that does not exist is lost.
  if (listbox == 0) common::wp_set_console(1);
  common::wp_set_listbox(listbox);
  common::set_notify_window(notify);
  if (argc < 3 || argv == nullptr) return 1;
  try {
    parser::ParserMessages messages;
    try {
      return parser::run_parser(messages, argc, argv, parser::default_parser_hooks());
    } catch (const common::FatalError&) {
      return 1;
    } catch (const std::bad_alloc&) {
      try {
        messages.fatal(parser::kOutOfMemory, "parsing");
      } catch (const common::FatalError&) {
      }
      return 1;
    }
  } catch (...) {
    return 1;
  }
}
