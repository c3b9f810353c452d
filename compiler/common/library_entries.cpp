// The entries that every library of the compiler and simulator exports beside its own:
// the load hook and the list-box printer.
#include <string>

#include "compiler/common/entries.h"
#include "compiler/common/printer.hpp"

extern "C" int32_t LibMain(void*, uint32_t, uint32_t, uint32_t) { return 1; }

namespace {
std::string& pending_of(void* pending) {
  return pending != nullptr ? *static_cast<std::string*>(pending) : drom::common::wp_pending_line();
}
}  // namespace

extern "C" int32_t _wpFprintf(uint32_t listbox, void* pending, FILE* stream, const char* text) {
  return drom::common::wp_fprintf(listbox, pending_of(pending), stream, text != nullptr ? text : "");
}

extern "C" int32_t _wpPrintf(uint32_t listbox, void* pending, const char* text) {
  return drom::common::wp_printf(listbox, pending_of(pending), text != nullptr ? text : "");
}
