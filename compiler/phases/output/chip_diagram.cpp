// The chip diagram: a dual-in-line drawing (pairs of pins facing each other) or a square
// chip carrier drawing (pins on four sides, column pitch 3, or 2 for the 68-pin carrier).
#include "compiler/phases/output/chip_diagram.hpp"

#include "compiler/common/intermediate_file.hpp"
#include "compiler/phases/output/documentation_file.hpp"

namespace drom::output {
namespace {

constexpr std::uint8_t kKindPinVariable = 2;
constexpr std::size_t kPinEntryPin = 2;   // u16
constexpr std::size_t kPinEntryKind = 5;  // u8

// A zero or negative count gives no blanks, so right and left hand a text longer than its field
// back whole.
std::string blanks(long count) { return count > 0 ? std::string(static_cast<std::size_t>(count), ' ') : ""; }

// printf's "%*s": right-justified in `width` columns, never cut.
std::string right(std::string_view text, long width) {
  return blanks(width - static_cast<long>(text.size())) + std::string(text);
}
// printf's "%-*s".
std::string left(std::string_view text, long width) {
  return std::string(text) + blanks(width - static_cast<long>(text.size()));
}
// printf's "%2d" and "%-2d".
std::string num2(unsigned n) { return right(std::to_string(n), 2); }
std::string num2_left(unsigned n) { return left(std::to_string(n), 2); }

// printf's "%*c" with a blank: |width| blanks, at least one.
std::string blank_field(long width) { return blanks(width == 0 ? 1 : (width < 0 ? -width : width)); }

std::string repeat(std::string_view unit, long times) {
  std::string s;
  for (long i = 0; i < times; ++i) s += unit;
  return s;
}

std::string chip_head() {
  std::string head(1, '\f');
  head += doc_banner("Chip Diagram", kDocWidth, '=');
  return head;
}

// The carrier's geometry for N pins.
struct Carrier {
  unsigned n = 0;
  long s = 0;  // pins per side
  long h = 0;  // pins on the top side left of pin 1
  long d = 3;  // column pitch
  long c = 0;  // left edge of the package body
  bool narrow = false;
  std::string bar, pad;

  explicit Carrier(unsigned pins)
      : n(pins), s(pins / 4), h(pins / 8), d(pins == 68 ? 2 : 3), narrow(pins == 68) {
    // Puts the lead of pin 1, which has h leads to its left, in zero-based column 39: 44 pins give
    // h = 5, c = 40 - 18 = 22 and a lead at 22 + 6 * 3 - 1 = 39; 68 pins give h = 8 and again c =
    // 22.
    c = 40 - (h + 1) * d;
    // bar is one lead, d columns wide with its mark in the last; pad is the same without the mark,
    // so a label written after it starts on the next lead's column.
    bar = narrow ? " |" : "  |";
    pad = narrow ? " " : "  ";
  }
  // Pins up to h + 1 stand on the top and the next s on the left side, so with 44 pins the bottom
  // runs from 18 to 28.
  unsigned first_bottom() const { return static_cast<unsigned>(h + s + 2); }
  unsigned last_bottom() const { return static_cast<unsigned>(h + 2 * s + 1); }
};

// The two rows of top pin numbers: the first digit of each number (the number itself when
// it has one), then the units digit below the tens digit.
std::string top_numbers(const Carrier& k) {
  std::vector<unsigned> pins;
  // Numbers run counter-clockwise, so the top reads down to pin 1 and goes on from pin N: with 44
  // pins 6 to 1, then 44 to 40.
  for (long i = k.h + 1; i >= 1; --i) pins.push_back(static_cast<unsigned>(i));
  for (long i = 0; i < k.s - k.h - 1; ++i) pins.push_back(k.n - static_cast<unsigned>(i));
  std::string row1, row2;
  for (std::size_t i = 0; i < pins.size(); ++i) {
    const std::string sep = k.narrow || i == 0 ? " " : "  ";
    const std::string digits = std::to_string(pins[i]);
    row1 += sep + digits[0];
    row2 += sep + (digits.size() > 1 ? digits[1] : ' ');
  }
  std::string out;
  out += blanks(k.narrow ? k.c - 1 : k.c) + "/" + right(row1, k.d * k.s - 2) + "  |\n";
  out += blanks(k.narrow ? k.c - 2 : k.c - 1) + "|" + right(row2, k.narrow ? k.d * k.s + 1 : k.d * k.s) +
         "  |\n";
  return out;
}

// The two rows of bottom pin numbers: the tens digit above the units digit; a one-digit
// number stands in the upper row.
std::string bottom_numbers(const Carrier& k) {
  std::string row1, row2;
  for (unsigned p = k.first_bottom(); p <= k.last_bottom(); ++p) {
    const std::string digits = std::to_string(p);
    row1 += (k.narrow ? " " : "  ") + std::string(1, digits[0]);
    row2 += (k.narrow ? "_" : "__") + std::string(1, digits.size() > 1 ? digits[1] : ' ');
  }
  std::string out;
  if (k.narrow) {
    out += blanks(k.c - 2) + "|" + right(row1, k.d * k.s + 1) + "  |\n";
    out += blanks(k.c - 2) + "|_" + right(row2, k.d * k.s) + "__|\n";
  } else {
    out += blanks(k.c - 1) + "|" + right(row1, k.d * k.s - 2) + "  |\n";
    out += blanks(k.c - 1) + "|" + right(row2, k.d * k.s) + "__|\n";
  }
  return out;
}

}  // namespace

std::string chip_pin_label_signal(const common::IfileSymbol& symbol) {
  std::string label = (symbol.flags & common::kSymDpol) != 0 ? "!" : "";
  label += symbol.name;
  if (label.size() > kPinLabelWidth) label.resize(kPinLabelWidth);
  return label;
}

std::string chip_pin_label_power(const OutputDevice& device, unsigned pin) {
  // The first entry for the pin decides: when its kind has no label here, the result is empty and
  // later entries for the same pin are not looked at.
  for (std::size_t i = 0; i < device.pin_entry_count(); ++i) {
    const common::ByteView entry = device.pin_entry(i);
    if (entry.u16(kPinEntryPin) != pin) continue;
    switch (entry.u8(kPinEntryKind)) {
      case kPinKindGround:
        return "GND";
      case kPinKindVcc:
        return "Vcc";
      case kPinKindVee:
        return "Vee";
      case kPinKindNoConnect:
        return "NC";
      default:
        return "";
    }
  }
  return "";
}

std::vector<std::string> chip_pin_labels(const DesignGroup& design, const OutputDevice& device,
                                         unsigned pins) {
  std::vector<std::string> labels(pins + 1);
  // Kept apart from the labels so that a signal with an empty name still keeps its pin from
  // getting a power label.
  std::vector<bool> has_signal(pins + 1, false);
  for (std::size_t i = 2; i < design.symbols.size(); ++i) {
    const DesignSymbol& symbol = design.symbols[i];
    // The pin test also keeps the index inside labels, whose last element is pins.
    if (symbol.kind() != kKindPinVariable || symbol.pin < 1 || symbol.pin > pins) continue;
    labels[symbol.pin] = chip_pin_label_signal(symbol);  // a later symbol on the pin wins
    has_signal[symbol.pin] = true;
  }
  for (unsigned p = 1; p <= pins; ++p) {
    if (!has_signal[p]) labels[p] = chip_pin_label_power(device, p);
  }
  return labels;
}

std::string chip_diagram_dip(std::string_view design_name, const std::vector<std::string>& labels) {
  const unsigned n = labels.empty() ? 0 : static_cast<unsigned>(labels.size() - 1);
  std::string out = chip_head();
  out += "\n" + blanks(31) + std::string(14, '_') + "\n";
  out += blanks(30) + "|";
  if (design_name.size() >= 15) {
    out += design_name.substr(0, 14);
  } else {
    // Centres the name in the 14 columns of the box; an odd blank goes to the right, so a name of
    // 5 gets 4 before and 5 after.
    const long before = (14 - static_cast<long>(design_name.size())) / 2;
    out += blanks(before) + std::string(design_name) +
           blanks(14 - static_cast<long>(design_name.size()) - before);
  }
  out += "|\n";
  if (n > 1) {
    for (unsigned k = 0; k < n / 2; ++k) {
      const unsigned l = 1 + k;
      const unsigned r = n - k;
      // Label field and lead fill the 30 columns before the edge, and 2 + 10 + 2 columns lie
      // inside, matching the lid above. With 20 pins the rows run from 1 and 20 to 10 and 11.
      out += right(labels[l], 25) + " x---|" + num2_left(l) + blanks(10) + num2(r) + "|---x " +
             left(labels[r], 25) + "\n";
    }
  }
  out += blanks(30) + "|______________|\n\n";
  return out;
}

std::string chip_diagram_plcc(std::string_view design_name, const std::vector<std::string>& labels) {
  const unsigned n = labels.empty() ? 0 : static_cast<unsigned>(labels.size() - 1);
  if (n == 0 || n % 4 != 0 || n > 68) return "";
  const Carrier k(n);
  const auto label = [&](long pin) -> const std::string& { return labels[static_cast<std::size_t>(pin)]; };
  std::string out = chip_head() + "\n";
  out += blanks(19) + right(label(1), 20) + "\n";
  for (long i = 0; i < k.h; ++i) {
    // The left label ends and the right one starts on its own lead's column, with 2 * i + 1 leads
    // between them: for 44 pins the first row has pin 2, the lead of pin 1, then pin 44.
    out += blanks(20 - k.d * (i + 1)) + right(label(2 + i), 20) + repeat(k.bar, 2 * i + 1) + k.pad +
           label(static_cast<long>(n) - i) + "\n";
  }
  out += blanks(k.c) + repeat(blanks(k.d - 1) + "x", k.s) + "\n";
  out += blanks(k.narrow ? k.c : k.c + 1) + repeat(k.narrow ? "_|" : "_|_", k.s) + (k.narrow ? "__" : "_") +
         "\n";
  out += top_numbers(k);
  for (long r = 0; r < k.s; ++r) {
    // Going down, the left numbers rise and the right ones fall: with 44 pins 7 to 17 face 39 to
    // 29.
    const long p = k.h + 2 + r;
    const long q = static_cast<long>(n) - k.h - r;
    out += right(label(p), k.narrow ? k.c - 2 * k.d - 1 : k.c - k.d - 1) + " x-|" +
           num2_left(static_cast<unsigned>(p));
    if (r == k.h) {
      // Splits the inside of the middle row around the name: with 44 pins and 8 letters w is (36 -
      // 8 + 1) / 2 - 3 = 11, and 11 + 8 + 11 + 1 makes the 31 blanks of the other rows. A long
      // name can bring w to zero or below, which blank_field accepts.
      const long w = ((k.s + 1) * k.d - static_cast<long>(design_name.size()) + 1) / 2 - k.d;
      out += blank_field(w) + std::string(design_name) + blank_field(w) + " " +
             num2(static_cast<unsigned>(q)) + "|-x " + label(q) + "\n";
    } else {
      out += blanks(k.narrow ? k.d * k.s - 1 : k.d * k.s - 2) + num2(static_cast<unsigned>(q)) + "|-x " +
             left(label(q), 20) + "\n";
    }
  }
  out += bottom_numbers(k);
  out += blanks(k.c) + repeat(k.bar, k.s) + "\n";
  out += blanks(k.c) + repeat(k.narrow ? " x" : "  x", k.s) + "\n";
  for (long i = 0; i < k.h; ++i) {
    // Mirror of the top labels: the outermost pair comes first with s - 2 leads between, each
    // following row has two fewer, and the middle pin is left for the line after the loop.
    out += blanks(20 - k.d * k.h + k.d * i) + right(label(k.first_bottom() + i), 20) +
           repeat(k.bar, k.s - 2 - 2 * i) + k.pad + label(k.last_bottom() - i) + "\n";
  }
  out += blanks(39) + left(label(k.first_bottom() + k.h), 20) + "\n\n";
  return out;
}

std::string chip_diagram(const DesignGroup& design, const OutputDevice& device) {
  const unsigned pins = device.info().u8(common::info_field::kPinCount);
  const std::vector<std::string> labels = chip_pin_labels(design, device, pins);
  // Any outline but 0 goes to the carrier drawing, so a pin count it refuses gives an empty
  // diagram, not a dual-in-line one.
  if (device.info().u8(kInfoOutline) != 0) return chip_diagram_plcc(design.design_name, labels);
  return chip_diagram_dip(design.design_name, labels);
}

}  // namespace drom::output
