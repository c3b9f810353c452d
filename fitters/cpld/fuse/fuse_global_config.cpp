// The device configuration bits (characters 16-47 of the global configuration text) and the
// user signature (characters 0-15).
#include <string>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/fuse/fuse_steps.hpp"

namespace drom::cpld {

namespace {

// The two characters of a clock pin selection: pin 1 "11", pin 2 "01", pin 3 "00".
const char* FusePinSelection(int pin) { return pin == 1 ? "11" : pin == 2 ? "01" : "00"; }

}  // namespace

// Has to run after the sites are assigned: a register control may still claim a free line or turn
// an unclaimed polarity until then, and the bits written here would miss it.
bool FuseSetGlobalConfig(CpldRun& run) {
  std::string& g = run.fuse.fuses.global_config;
  if (g.size() < 52) g.resize(52, '1');
  const fitkit::FitRunSettings& s = run.RunSettings();
  const FuseState& state = run.fuse;
  // The sense is inverted: a condition that holds writes '0', the programmed state.
  const auto bit = [](bool zero) { return zero ? '0' : '1'; };
  for (int k = 16; k <= 21; ++k) g[static_cast<std::size_t>(k)] = '1';
  g[22] = bit(s.power_reset);
  g[23] = bit(s.tdi_pullup && s.jtag);
  g[24] = bit(s.tms_pullup && s.jtag);
  g[25] = bit(s.gck_itd[2]);
  g[26] = bit(s.gck_itd[1]);
  g[27] = bit(s.gck_itd[0]);
  for (int line = 3; line >= 1; --line) {
    const auto at = static_cast<std::size_t>(28 + 3 * (3 - line));
    const char* selection = FusePinSelection(state.clock_line_pin[static_cast<std::size_t>(line - 1)]);
    g[at] = selection[0];
    g[at + 1] = selection[1];
    g[at + 2] = state.line_polarity[static_cast<std::size_t>(line - 1)] == -1 ? '1' : '0';
  }
  // Entry 3 is the global clear. Here inverted gives '0', the opposite of the clock lines' bit
  // above, so an unclaimed line (0) reads '1' here and '0' there.
  g[37] = bit(state.line_polarity[3] == -1);
  for (int line = 6; line >= 1; --line)
    g[static_cast<std::size_t>(38 + 6 - line)] =
        bit(state.line_polarity[static_cast<std::size_t>(3 + line)] == -1);
  g[44] = bit(s.pd2);
  g[45] = bit(s.pd1);
  g[46] = bit(s.pin_keep);
  g[47] = '0';
  return true;
}

bool FuseSetUes(CpldRun& run) {
  const std::string& ues = run.settings.ues;
  // Without a signature the characters keep their preset '1'.
  if (ues.empty()) return true;
  std::string& g = run.fuse.fuses.global_config;
  for (int c = 0; c < 2; ++c) {
    // Two characters are used; a one-character text gets zero bits for the second.
    const unsigned value =
        c < static_cast<int>(ues.size()) ? static_cast<unsigned char>(ues[static_cast<std::size_t>(c)]) : 0U;
    // Highest bit first: 'A' (65) becomes 01000001.
    for (int b = 0; b < 8; ++b) g[static_cast<std::size_t>(8 * c + b)] = (value >> (7 - b)) & 1U ? '1' : '0';
  }
  return true;
}

}  // namespace drom::cpld
