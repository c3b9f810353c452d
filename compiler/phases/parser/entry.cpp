// Entry of libdroma.so: the parser phase.
#include "compiler/common/entries.h"
#include "compiler/common/phase_entry.hpp"
#include "compiler/phases/parser/parser_messages.hpp"
#include "compiler/phases/parser/parser_run.hpp"

// Hands the parser run to common::phase_entry as a body returning run_parser's result, together
// with a second callback that reports running out of memory as fatal.
extern "C" int32_t DromaProc(uint32_t listbox, uint32_t notify, int32_t argc, char** argv) {
  using namespace drom;
  return common::phase_entry(
      listbox, notify, argc, argv,
      [&] {
        // Lives only inside this body, so the out-of-memory callback has to build its own
        // ParserMessages.
        parser::ParserMessages messages;
        return parser::run_parser(messages, argc, argv, parser::default_parser_hooks());
      },
      [] { parser::ParserMessages().fatal(parser::kOutOfMemory, "parsing"); });
}
