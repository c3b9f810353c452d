#pragma once
// The QZV7100's geometry, one table for every part of the fitter: 44 pins, 32 macrocells in
// two logic array blocks of 16 (LAB A = MC1-MC16, LAB B = MC17-MC32), each block in two
// blocks of eight that a cascade chain never leaves, the pin of every macrocell, the four
// dedicated input pins (GCLK, GCLR and the two output enables), the power-down pin and the
// node numbers (foldback expander of MCm = 44 + m, feedback of MCm = 76 + m).
//
// The PLCC44 and TQFP44 packages differ only in pin numbers: each package has its own
// constant table, chosen by the run's package setting, so nothing is renumbered in place.
#include <array>

namespace drom::small {

inline constexpr int kPinCount = 44;
inline constexpr int kMacrocellCount = 32;
inline constexpr int kMacrocellsPerLab = 16;
inline constexpr int kFirstExpanderNode = 45;  // 44 + macrocell
inline constexpr int kFirstFeedbackNode = 77;  // 76 + macrocell
inline constexpr int kLastNode = 108;

// What a pin or node number decodes to. kind: 0 a pin, 2 a feedback node, 4 a foldback
// expander node, -1 no such number. Macrocell 0: none (a pin without a macrocell, or 0).
struct PinNode {
  int macrocell = 0;
  int pin = 0;
  int kind = 0;
};

struct Geometry {
  int package = 0;                                // package::kPlcc or package::kTqfp
  std::array<int, kMacrocellCount + 1> mc_pin{};  // [m]: the pin of MCm; [0] unused
  std::array<int, kPinCount + 1> pin_mc{};        // [p]: the macrocell at pin p, 0 none
  int gclk = 0;                                   // global clock input
  int gclr = 0;                                   // global clear input
  int oe1 = 0;                                    // first global output enable
  int oe2 = 0;                                    // second global output enable
  int power_down = 0;                             // the sleep pin (a macrocell pin)
  std::array<int, 4> vcc{};
  std::array<int, 4> gnd{};

  // The dedicated inputs in the order of the device's cells: GCLK, GCLR, OE1, OE2.
  std::array<int, 4> Dedicated() const { return {gclk, gclr, oe1, oe2}; }
  bool IsDedicated(int pin) const { return pin == gclk || pin == gclr || pin == oe1 || pin == oe2; }
  // Decodes a pin (1-44) or node (45-108) number; 0 gives all zeros.
  PinNode Decode(int number) const;
};

// The table of a package (package::kPlcc or package::kTqfp; any other value: PLCC).
const Geometry& GeometryOf(int package);

// The TQFP44 number of a PLCC44 pin.
constexpr int TqfpPin(int plcc_pin) { return plcc_pin >= 7 ? plcc_pin - 6 : plcc_pin + 38; }

// The logic array block of a macrocell: 1 for 1-16 (and 0, a pin without a macrocell),
// 2 for 17-32, 0 for anything else.
constexpr int LabOfMacrocell(int mc) { return mc >= 0 && mc <= 16 ? 1 : mc <= kMacrocellCount ? 2 : 0; }
// Whether macrocell mc lies in the block `required` asks for: 0 any block, 1 or 2 that
// block, -1 none (a signal whose expanders lie in both blocks).
constexpr bool InRequiredLab(int mc, int required) {
  return required == 0 || (required > 0 && mc >= 1 && LabOfMacrocell(mc) == required);
}
// The first macrocell of the block of eight holding mc (1, 9, 17, 25); 0 for no macrocell.
constexpr int BlockOfEight(int mc) { return mc >= 1 && mc <= kMacrocellCount ? (mc - 1) / 8 * 8 + 1 : 0; }
constexpr int ExpanderNodeOf(int mc) { return kFirstExpanderNode - 1 + mc; }
constexpr int FeedbackNodeOf(int mc) { return kFirstFeedbackNode - 1 + mc; }

}  // namespace drom::small
