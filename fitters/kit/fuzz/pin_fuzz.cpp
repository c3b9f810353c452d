// Fuzz target: any bytes as a pin file. The reader may not crash or hang; every assignment
// it keeps has a name without blanks and a number of at most nine digits, and a text it
// reads reads again to the same list.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "fitters/kit/readers/pin_file_reader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace drom::fitkit;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::ostringstream console;
  KitRun run(console);
  List<UserPin> pins;
  PinFileReadText(run, bytes, "fuzz.pin", pins);
  for (const UserPin& pin : pins) {
    if (pin.name.empty() || pin.pin < 0 || pin.pin > 999999999 || pin.word != 0) std::abort();
    if (pin.name.find_first_of(" \t\r\n") != std::string::npos) std::abort();
  }
  List<UserPin> again;
  PinFileReadText(run, bytes, "fuzz.pin", again);
  if (again.count() != pins.count()) std::abort();
  for (int i = 1; i <= pins.count(); ++i) {
    if (again.at(i).name != pins.at(i).name || again.at(i).pin != pins.at(i).pin) std::abort();
  }
  return 0;
}
