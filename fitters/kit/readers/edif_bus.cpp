// The bus table of the netlist reader: the port arrays named by a descending range.
#include <string>

#include "fitters/kit/core/str.hpp"
#include "fitters/kit/readers/edif_reader.hpp"

namespace drom::fitkit {

// Keeps in the run a list of port arrays, each with its base name and member count, so that
// references to array members can later be turned into bit names. Entries come from range text
// such as D[7:0]. A lookup returns the first match by StrEqual, or null.
const EdifBus* EdifFindBus(const KitRun& run, const std::string& base) {
  for (const EdifBus& bus : run.EdifBuses) {
    if (StrEqual(bus.base.c_str(), base.c_str()) == 1) return &bus;
  }
  return nullptr;
}

void EdifRegisterBus(KitRun& run, const std::string& range) {
  // base[a:b] or base(a:b)
  const char close = range.empty() ? '\0' : range.back();
  const char open = close == ']' ? '[' : close == ')' ? '(' : '\0';
  const std::size_t at = open != '\0' ? range.rfind(open) : std::string::npos;
  if (at == std::string::npos || at == 0) return;
  const std::string inside = range.substr(at + 1, range.size() - at - 2);
  const std::size_t colon = inside.find(':');
  if (colon == std::string::npos) return;
  const std::string first = inside.substr(0, colon), last = inside.substr(colon + 1);
  auto number = [](const std::string& text) -> long {
    // At most nine digits keeps std::stol in range; text that is not a plain number gives -1.
    if (text.empty() || text.size() > 9) return -1;
    for (const char c : text) {
      if (c < '0' || c > '9') return -1;
    }
    return std::stol(text);
  };
  const long a = number(first), b = number(last);
  // D[7:0] gives a = 7, b = 0 and 8 members; D[0:7] and D[3:3] register nothing.
  if (a < 0 || b < 0 || a <= b || a - b + 1 > kEdifArrayMax) return;
  const std::string base = range.substr(0, at);
  // The first range registered for a base stays.
  if (EdifFindBus(run, base) != nullptr) return;
  run.EdifBuses.add(EdifBus{static_cast<int>(a - b + 1), base});
}

void PortFromArray(KitRun& run, const EdifProperty& property) {
  if (StrEqual(property.name.c_str(), "PortFromArray") == 1) EdifRegisterBus(run, property.value);
}

}  // namespace drom::fitkit
