// Fuzz target: any bytes as a kit command's parameter text. The reader must neither crash
// nor read outside the text, every key and value it keeps must fit its 256-byte field, and
// its answer must match its list: bad usage leaves no list, success no empty one.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string_view>

#include "fitters/kit/core/param.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace drom::fitkit;
  std::ostringstream console;
  KitRun run(console);
  std::optional<ParamList> list;
  const int result =
      ParamListFromString(run, std::string_view(reinterpret_cast<const char*>(data), size), list);
  if (result != 0 && result != 1) std::abort();
  if (result == 0 && list) std::abort();
  if (list && list->empty()) std::abort();
  if (list) {
    for (const Param& p : *list) {
      if (p.key.size() >= kParamFieldSize || p.value.size() >= kParamFieldSize) std::abort();
    }
  }
  if (run.error_number != 0) std::abort();
  return 0;
}
