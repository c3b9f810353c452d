// The global OE lines: the source name of a pin (the output-enable pins "OE1" and "OE2", else
// the pin form), and claiming the first free OE line that can select a site's pin or
// feedback. A line whose signal is set is never taken again, even for the same signal.
#include <string>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/devices/device_pins.hpp"
#include "fitters/cpld/place/site_table.hpp"
#include "fitters/cpld/uim/uim_model.hpp"

namespace drom::cpld {

namespace {

bool LineIsFree(const UimEntry& line) { return line.signal.empty() || line.signal == kNone; }

// The index (0..5) of the first free global OE line whose candidates include the source, or
// -1. The candidates are those of the line's place in the table.
int FreeOeLineFor(CpldRun& run, const std::string& source) {
  const int count = static_cast<int>(run.uim.oe_lines.size());
  for (int index = 0; index < count; ++index) {
    const UimEntry* line = run.uim.oe_lines[static_cast<std::size_t>(index)].get();
    if (line == nullptr || !LineIsFree(*line)) continue;
    const UimEntry probe{.line = index, .source = source};
    if (OeUimSourceIndex(run, probe) >= 0) return index;
  }
  return -1;
}

void TakeLine(CpldRun& run, int index, const std::string& signal, const std::string& source) {
  UimEntry& line = *run.uim.oe_lines[static_cast<std::size_t>(index)];
  line.signal = signal;
  line.source = source;
  line.line = index;
}

// The block letter of a block of the build ("A" to "D" in the QZV7140), "X" for any other.
std::string MacrocellSourceName(CpldRun& run, const fitkit::McSite& site, const char* suffix) {
  const bool of_build = site.block >= 1 && site.block <= run.device.params.block_count;
  return (of_build ? BlockLetter(site.block) : std::string("X")) + std::to_string(site.macrocell) + suffix;
}

}  // namespace

int DevOeIndex(CpldRun& run, const fitkit::McSite& site) {
  if (site.pin <= 0) return 0;
  int position = 0;
  for (int pin : DevOePins(run)) {
    ++position;
    if (pin == site.pin) return position;
  }
  return 0;
}

std::string UimPinSourceName(CpldRun& run, const fitkit::McSite& site) {
  const int oe_index = DevOeIndex(run, site);
  if (oe_index == 1) return "OE1";
  if (oe_index == 2) return "OE2";
  return MacrocellSourceName(run, site, "p");
}

bool UimAssignGlobalSource(CpldRun& run, const fitkit::McSite& site) {
  const std::string source = UimPinSourceName(run, site);
  const int index = FreeOeLineFor(run, source);
  if (index < 0) return false;
  TakeLine(run, index, site.pin_signal, source);
  return true;
}

bool UimRouteMc(CpldRun& run, const fitkit::McSite& site, bool assign, int form) {
  const bool pin_form = form == 1;
  const std::string source = MacrocellSourceName(run, site, pin_form ? "p" : "fb");
  const int index = FreeOeLineFor(run, source);
  if (index < 0) return false;
  if (assign) TakeLine(run, index, pin_form ? site.pin_signal : site.node_name, source);
  return true;
}

}  // namespace drom::cpld
