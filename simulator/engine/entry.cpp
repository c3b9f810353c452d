// Entry of libtvaxa.so, simulator engine A. No exception crosses into the caller.
#include "compiler/common/entries.h"
#include "simulator/engine/engine_run.hpp"

extern "C" int32_t TvaxaProc(uint32_t listbox, uint32_t notify, int32_t argc, char** argv) {
  return drom::sim::engine_proc(listbox, notify, argc, argv);
}
