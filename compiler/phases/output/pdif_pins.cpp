// The pins of the PDIF symbol: the class of every plain pin from its macrocell and its pin
// entry, its active-low mark, and its name (short names whole, long ones shortened so that
// no two pins share one).
#include <algorithm>
#include <cctype>
#include <limits>
#include <set>
#include <stdexcept>

#include "compiler/common/device_library.hpp"
#include "compiler/common/file_names.hpp"
#include "compiler/common/intermediate_file.hpp"
#include "compiler/phases/output/pdif_file.hpp"

namespace drom::output {
namespace {

constexpr std::size_t kInfoPins = 8;  // u8
constexpr std::size_t kCellType = 4;  // u8
constexpr std::size_t kPinKind = 5;   // u8
constexpr std::size_t kLongName = 9;  // names this long or longer are shortened

// The class a macrocell gives: registers and the other output types are outputs; any
// other cell makes an assigned pin bidirectional.
int class_by_cell(std::uint8_t type, bool assigned) {
  if (common::is_register_cell_type(type)) return kPdifOutput;
  return assigned ? kPdifBidirectional : kPdifNone;
}

// The class a pin entry gives; it replaces the cell's.
int class_by_pin_kind(std::uint8_t kind, bool assigned) {
  switch (kind) {
    case 0:
    case 2:
    case 10:
    case 17:
    case 22:
      return kPdifInput;
    case 3:
    case 4:
      return kPdifOutput;
    case 5:
    case 12:
    case 20:
    case 21:
      return kPdifClock;
    case 7:
    case 16:
      return assigned ? kPdifNone : kPdifInput;
    case 9:
    case 13:
      return kPdifEnable;
    default:
      return kPdifNone;
  }
}

// Entry `index` of a device section, or nothing when it lies outside the record.
template <class Get>
std::optional<common::ByteView> entry_at(int index, std::size_t count, Get get) {
  if (index < 0 || static_cast<std::size_t>(index) >= count) return std::nullopt;
  try {
    return get(static_cast<std::size_t>(index));
  } catch (const std::out_of_range&) {
    return std::nullopt;
  }
}

// Names whose plain symbol or output record ("", d, t, l, j, k, r, s) has an equation.
std::set<std::string> assigned_names(const DesignGroup& design) {
  static const std::set<std::string> kOutputExtensions = {"", "d", "t", "l", "j", "k", "r", "s"};
  std::set<std::string> names;
  for (const DesignSymbol& s : design.symbols) {
    if ((s.flags & common::kSymLhsv) != 0 && kOutputExtensions.contains(s.ext)) names.insert(s.name);
  }
  return names;
}

}  // namespace

std::string pdif_upper(std::string_view text) {
  std::string out(text);
  common::str_upper(out);
  return out;
}

std::optional<std::string> trailing_number_text(std::string_view text) {
  std::size_t first = text.size();
  while (first > 0 && std::isdigit(static_cast<unsigned char>(text[first - 1]))) --first;
  if (first == text.size()) return std::nullopt;
  std::string_view digits = text.substr(first);
  while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
  return std::string(digits);
}

std::int64_t trailing_number(std::string_view text) {
  const std::optional<std::string> digits = trailing_number_text(text);
  if (!digits) return -1;
  constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
  std::int64_t value = 0;
  for (const char c : *digits) {
    value = value * 10 + (c - '0');
    if (value > kMax) return kMax;
  }
  return value;
}

PdifTable classify_pdif_pins(const DesignGroup& design, const OutputDevice& device, PdifWidths& widths,
                             common::MessageReporter& messages) {
  std::size_t pin_count = 0;
  try {
    pin_count = device.info().u8(kInfoPins);
  } catch (const std::out_of_range&) {
    messages.error(kInternalPdifIndex, "device information outside the record");
  }
  PdifTable table;
  table.pins.resize(pin_count + 1);
  const auto on_table = [&](const DesignSymbol& s) {
    return s.type == common::kSymPin && s.pin >= 1 && s.pin <= pin_count;
  };

  const std::set<std::string> assigned_pins = assigned_names(design);
  for (const DesignSymbol& s : design.symbols) {
    if (!on_table(s)) continue;  // a pin number past the package has no place on the symbol
    PdifPin& pin = table.pins[s.pin];
    pin.active_low = (s.flags & common::kSymDpol) != 0;
    const bool assigned = assigned_pins.contains(s.name);
    const auto cell =
        entry_at(s.cell_index, device.cell_count(), [&](std::size_t i) { return device.cell(i); });
    const auto entry =
        entry_at(s.pin_index, device.pin_entry_count(), [&](std::size_t i) { return device.pin_entry(i); });
    if ((s.cell_index >= 0 && !cell) || (s.pin_index >= 0 && !entry)) {
      messages.error(kInternalPdifIndex, "Building PDIF file: " + s.name);
    }
    if (cell) {
      if (const int c = class_by_cell(cell->u8(kCellType), assigned); c != kPdifNone) {
        pin.pin_class = c;
        ++table.counts[c];
      }
    }
    if (entry) {
      if (const int c = class_by_pin_kind(entry->u8(kPinKind), assigned); c != kPdifNone) {
        pin.pin_class = c;
        ++table.counts[c];
      }
    }
  }

  // Short names first, so that the long ones are shortened around them.
  for (const DesignSymbol& s : design.symbols) {
    if (on_table(s) && s.name.size() < kLongName) table.pins[s.pin].name = pdif_upper(s.name);
  }
  for (const DesignSymbol& s : design.symbols) {
    if (!on_table(s) || s.name.size() < kLongName) continue;
    const auto taken = [&](const std::string& candidate) {
      for (std::size_t k = 1; k < table.pins.size(); ++k) {
        if (k != s.pin && table.pins[k].name == candidate) return true;
      }
      return false;
    };
    table.pins[s.pin].name = pdif_short_name(s.name, taken);
  }

  for (PdifPin& pin : table.pins) {
    const std::size_t length = pin.name.size();
    if (pin.active_low) pin.name += "'";
    if (pin.pin_class == kPdifEnable || pin.pin_class == kPdifClock || pin.pin_class == kPdifInput) {
      widths.left = std::max(widths.left, length);
    } else if (pin.pin_class == kPdifBidirectional || pin.pin_class == kPdifOutput) {
      widths.right = std::max(widths.right, length);
    }
  }
  return table;
}

}  // namespace drom::output
