#pragma once
// The chip diagram at the end of the fuse plot in the documentation file: an ASCII drawing
// of the package with every pin's number and label. A dual-in-line package is drawn when
// the information block's outline byte is 0, a square chip carrier with pins on four
// sides (pin 1 in the middle of the top side, numbers running counter-clockwise) for any
// other outline.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/phases/output/design_data.hpp"
#include "compiler/phases/output/device_data.hpp"

namespace drom::output {

// Information block byte holding the package outline (0: dual-in-line).
inline constexpr std::size_t kInfoOutline = 11;

// Pin kinds that label a pin without a signal.
inline constexpr std::uint8_t kPinKindGround = 2;
inline constexpr std::uint8_t kPinKindVcc = 3;
inline constexpr std::uint8_t kPinKindVee = 4;
inline constexpr std::uint8_t kPinKindNoConnect = 19;

// Labels are cut to this many characters.
inline constexpr std::size_t kPinLabelWidth = 20;

// The label of a pin that carries a signal: its name, "!" in front when the symbol is
// declared active-low, at most 20 characters in all.
std::string chip_pin_label_signal(const common::IfileSymbol& symbol);
// The label of a pin without a signal, from the kind of its first pin entry: "GND", "Vcc",
// "Vee", "NC", else empty (also for a pin without an entry).
std::string chip_pin_label_power(const OutputDevice& device, unsigned pin);

// The labels of pins 1..N (element 0 is unused): a pin's signal is the last pin variable
// of the symbol table (from index 2 on) on that pin.
std::vector<std::string> chip_pin_labels(const DesignGroup& design, const OutputDevice& device,
                                         unsigned pins);

// The drawings, each starting with a form feed and the "Chip Diagram" banner. `labels`
// holds pins 1..N at indices 1..N (N = labels.size() - 1). The carrier drawing is empty
// unless N is a multiple of 4 and at most 68.
std::string chip_diagram_dip(std::string_view design_name, const std::vector<std::string>& labels);
std::string chip_diagram_plcc(std::string_view design_name, const std::vector<std::string>& labels);

// The drawing of the group's package, by the outline byte.
std::string chip_diagram(const DesignGroup& design, const OutputDevice& device);

}  // namespace drom::output
