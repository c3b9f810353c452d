#pragma once
// The PDIF 3.00 schematic symbol of the programmed device (option p): a box with the
// design's enable, clock and plain inputs on the left, its bidirectional and output pins
// on the right, pin numbers and names, active-low bubbles, clock wedges, the device name
// and a component attribute.
//
// The pins are classified and named from the group's plain pin symbols and the device
// record (pdif_pins.cpp); the text is laid out from that table (pdif_file.cpp), whose
// hook writes it whole under the source's base name with ".pdf". The widest left and
// right names so far carry over the groups of a run (PdifWidths), so the box only grows.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/common/message_reporter.hpp"
#include "compiler/phases/output/design_data.hpp"
#include "compiler/phases/output/device_data.hpp"

namespace drom::output {

// A symbol's device index lies outside the record.
inline constexpr int kInternalPdifIndex = 1062;

// Pin classes; 4 is never given.
enum PdifClass : int {
  kPdifNone = 0,
  kPdifEnable = 1,
  kPdifClock = 2,
  kPdifInput = 3,
  kPdifBidirectional = 5,
  kPdifOutput = 6,
};

struct PdifPin {
  int pin_class = kPdifNone;
  bool active_low = false;
  std::string name;  // upper case, "'" appended when active-low
};

struct PdifTable {
  std::vector<PdifPin> pins;  // indexed by pin number; entry 0 unused
  // Assignments per class: a pin given a class twice counts in both.
  std::array<int, 7> counts{};
};

struct PdifWidths {
  std::size_t left = 0;   // longest name of an enable, clock or input pin, without "'"
  std::size_t right = 0;  // longest name of a bidirectional or output pin
};

// The decimal digits that end `text`, as a number: -1 when it does not end in a digit;
// a value past 32 bits saturates at 2147483647 (pdif_short_name takes the digits' text).
std::int64_t trailing_number(std::string_view text);

// The value of the trailing digits in decimal (no leading zeros), or nothing when the
// text does not end in a digit. Any number of digits.
std::optional<std::string> trailing_number_text(std::string_view text);

// A plain pin name of 9 or more characters shortened to 8: the first 8 characters, or
// the first 6 followed by its trailing number; shorter by one character at a time (to 3)
// while the result, in upper case, is another pin's name. `taken` tells whether a name
// belongs to another pin. The result is upper case and may be longer than 10 characters
// when the trailing number is long.
template <class Taken>
std::string pdif_short_name(std::string_view name, Taken taken);

// Classes and names of the group's plain pins, and the widths grown by them. A pin counts
// as assigned when its plain symbol or one of its output records (extensions d, t, l, j,
// k, r, s) has an equation, so a registered output is drawn as an output.
PdifTable classify_pdif_pins(const DesignGroup& design, const OutputDevice& device, PdifWidths& widths,
                             common::MessageReporter& messages);

// The whole file. `component` is the source path in upper case; `created` the time stamp.
std::string pdif_text(const DesignGroup& design, const OutputDevice& device, std::string_view component,
                      std::string_view created, PdifWidths& widths, common::MessageReporter& messages);

// ---- template definition ---------------------------------------------------------------

std::string pdif_upper(std::string_view text);

template <class Taken>
std::string pdif_short_name(std::string_view name, Taken taken) {
  const std::optional<std::string> number = trailing_number_text(name);
  std::string result;
  int n = 8;
  do {
    const std::size_t keep = static_cast<std::size_t>(number ? n - 2 : n);
    result = pdif_upper(name.substr(0, keep));
    if (number) result += *number;
    --n;
  } while (taken(result) && n >= 3);
  return result;
}

}  // namespace drom::output
