// Entry of libkvaxa.so, the simulator engine whose device model comes from the extensions
// of the design's own symbols. The run driver is the one of the device-record engine with
// the model as a parameter. No exception crosses into the caller.
#include "compiler/common/entries.h"
#include "simulator/engine/engine_run.hpp"

extern "C" int32_t KvaxaProc(uint32_t listbox, uint32_t notify, int32_t argc, char** argv) {
  return drom::sim::engine_proc(listbox, notify, argc, argv, drom::sim::EngineVariant::DesignSymbols);
}
