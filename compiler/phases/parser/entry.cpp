// Entry of libdroma.so. The library's work is not built yet: the entry accepts the call
// and reports success, so the chain runs through it.
#include "compiler/common/entries.h"

extern "C" int32_t DromaProc(uint32_t, uint32_t, int32_t, char**) { return 0; }
