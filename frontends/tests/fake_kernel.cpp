// A stand-in for the compiler and simulator kernels in the programs' tests. It writes
// what it was given to the file named by DROM_FAKE_KERNEL_LOG, one item a line (the
// numbers, argc, then every word up to the null entry), and returns the number in
// DROM_FAKE_KERNEL_RESULT (0 when unset).
#include <cstdio>
#include <cstdlib>

#include "compiler/common/entries.h"

#ifndef DROM_FAKE_WITHOUT_ENTRIES
namespace {

int32_t record(const char* entry, int32_t number, uint32_t listbox, uint32_t notify, int32_t argc,
               char** argv) {
  if (const char* log = std::getenv("DROM_FAKE_KERNEL_LOG")) {
    if (std::FILE* f = std::fopen(log, "w")) {
      std::fprintf(f, "%s\n%d %u %u\nargc %d\n", entry, number, listbox, notify, argc);
      for (char** p = argv; *p != nullptr; ++p) std::fprintf(f, "[%s]\n", *p);
      std::fclose(f);
    }
  }
  std::printf("kernel ran\n");
  const char* result = std::getenv("DROM_FAKE_KERNEL_RESULT");
  return result != nullptr ? std::atoi(result) : 0;
}

}  // namespace

extern "C" int32_t DromkProc(int32_t number, uint32_t listbox, uint32_t notify, int32_t argc, char** argv) {
  return record("DromkProc", number, listbox, notify, argc, argv);
}

extern "C" int32_t TvaxkProc(int32_t number, uint32_t listbox, uint32_t notify, int32_t argc, char** argv) {
  return record("TvaxkProc", number, listbox, notify, argc, argv);
}
#else
extern "C" DROM_ENTRY int fake_library_without_kernel_entries() { return 0; }
#endif
