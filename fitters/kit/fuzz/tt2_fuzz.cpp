// Fuzz target: any bytes as a ".tt2" PLA. The reader must neither crash nor hang, must give
// a system exactly when it reports success, and must never end the command.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "fitters/kit/readers/tt2_reader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace drom::fitkit;
  std::ostringstream console;
  KitRun run(console);
  FctPtr fct;
  const int result = Tt2Read(run, std::string(reinterpret_cast<const char*>(data), size), fct);
  if (result != 0 && result != 1) std::abort();
  if ((result == 1) != (fct != nullptr)) std::abort();
  if (run.error_number != 0) std::abort();
  if (fct &&
      (fct->nIn != fct->In.count() || fct->nOut != fct->Out.count() || fct->nLocal != fct->Local.count()))
    std::abort();
  return 0;
}
