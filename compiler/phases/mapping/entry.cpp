// Entry of libdromb.so: the architecture mapping phase.
#include "compiler/common/entries.h"
#include "compiler/common/phase_entry.hpp"
#include "compiler/phases/mapping/mapping_messages.hpp"
#include "compiler/phases/mapping/mapping_run.hpp"

extern "C" int32_t DrombProc(uint32_t listbox, uint32_t notify, int32_t argc, char** argv) {
  using namespace drom;
  // The second callable runs apart from the first and cannot reach its local messages object, so
  // it builds a fresh one to report kOutOfMemory. argc and argv are captured by reference.
  return common::phase_entry(
      listbox, notify, argc, argv,
      [&] {
        mapping::MappingMessages messages;
        return mapping::run_mapping(messages, argc, argv);
      },
      [] { mapping::MappingMessages().fatal(mapping::kOutOfMemory, "mapping"); });
}
