#include "compiler/common/entries.h"
extern "C" int32_t DromkProc(int32_t, uint32_t, uint32_t, int32_t, char**) { return 0; }
extern "C" int32_t DromkVB(run_record*) { return 0; }
