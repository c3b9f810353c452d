// Polarity variant of the output cells, the feedback map, the companion-cell lookup, and
// the merging of alternative implementations of one signal: of two equations for the same
// output, the one with fewer product terms is kept and the other becomes an intermediate
// symbol without frame.
#include "compiler/phases/output/cell_polarity.hpp"

#include <new>
#include <optional>
#include <string>
#include <utility>

#include "compiler/common/intermediate_file.hpp"
#include "compiler/phases/output/output_messages.hpp"

namespace drom::output {
namespace {

namespace cf = output_cell_field;

std::optional<common::ByteView> cell_at(const OutputDevice& device, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= device.cell_count()) return std::nullopt;
  return device.cell(static_cast<std::size_t>(index));
}

std::optional<common::ByteView> pin_entry_at(const OutputDevice& device, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= device.pin_entry_count()) return std::nullopt;
  return device.pin_entry(static_cast<std::size_t>(index));
}

// First cell with the given cid, pin, pol and type, or -1.
int find_cell(const OutputDevice& device, std::uint16_t cid, std::uint16_t pin, std::uint8_t pol,
              std::uint8_t type) {
  const std::size_t count = device.cell_count();
  for (std::size_t i = 0; i < count; ++i) {
    const common::ByteView c = device.cell(i);
    if (c.u16(cf::kCid) == cid && c.u16(cf::kPin) == pin && c.u8(cf::kPol) == pol && c.u8(cf::kType) == type)
      return static_cast<int>(i);
  }
  return -1;
}

// Highest pin or node number of the device: T.
std::size_t feedback_map_top(const OutputDevice& device) {
  namespace inf = polarity_info_field;
  const common::ByteView info = device.info();
  return std::size_t{info.u8(inf::kPinCount)} + info.u16(inf::kNodesA) + info.u8(inf::kNodesB) +
         info.u8(inf::kNodesC) + info.u8(inf::kNodesD);
}

}  // namespace

const FrameRecord* symbol_frame(const DesignGroup& group, const DesignSymbol& symbol) {
  if (symbol.first_frame < 0 || static_cast<std::size_t>(symbol.first_frame) >= group.frames.size())
    return nullptr;
  return &group.frames[static_cast<std::size_t>(symbol.first_frame)];
}

int find_polarity_cell(std::uint8_t pol, const DesignSymbol& symbol, const OutputDevice& device) {
  const auto cell = cell_at(device, symbol.cell_index);
  if (!cell) return -1;
  return find_cell(device, cell->u16(cf::kCid), cell->u16(cf::kPin), pol, cell->u8(cf::kType));
}

void select_cells(FeedbackMap& map, DesignGroup& group, const OutputDevice& device,
                  common::MessageReporter& messages) {
  try {
    map.symbols.assign(feedback_map_top(device) + 1, -1);
  } catch (const std::bad_alloc&) {
    messages.fatal(kOutOfMemory, "creating bit map");
  }
  for (std::size_t s = 0; s < group.symbols.size(); ++s) {
    DesignSymbol& symbol = group.symbols[s];
    if (symbol.cell_index < 0) continue;
    if (symbol.first_frame >= 0 && symbol_frame(group, symbol) == nullptr) {
      messages.error(kInternalPolarityCell, "");  // frame index past the frame table
      continue;
    }
    const FrameRecord* frame = symbol_frame(group, symbol);
    if (frame == nullptr) continue;
    const auto cell = cell_at(device, symbol.cell_index);
    if (!cell) {
      messages.error(kInternalPolarityCell, "");  // output cell past the cell table
      continue;
    }
    // The frame's polarity bit: set when the pin carries the frame's sum as it stands.
    const bool pass_through = (frame->frame.header().polarity & common::kFramePolarity) != 0;
    const std::uint8_t pol = cell->u8(cf::kPol);
    std::optional<std::uint8_t> wanted;
    if (pol == kPolInvalid) {
      messages.error(kInternalPolarityCell, "");  // the cell stays
    } else if (pol != kPolInverting && pol != kPolNonInverting) {
      // other polarity kinds keep their cell
    } else if (symbol.demorg == 0) {
      if (pol == kPolInverting && pass_through) wanted = kPolNonInverting;
      if (pol == kPolNonInverting && !pass_through) wanted = kPolInverting;
    } else {
      // A marked (De Morgan) output's frame holds the complement of its equation, so it
      // takes the cell opposite to what an unmarked frame with the same bit takes,
      // whichever variant the mapping bound.
      wanted = pass_through ? kPolInverting : kPolNonInverting;
    }
    if (wanted) symbol.cell_index = static_cast<std::int16_t>(find_polarity_cell(*wanted, symbol, device));
    const auto chosen = cell_at(device, symbol.cell_index);
    if (chosen && chosen->u8(cf::kFeedbackMap) != 0 && symbol.pin < map.symbols.size())
      map.symbols[symbol.pin] = static_cast<int>(s);
  }
  assign_feedback_cells(map, group, device, messages);
}

void assign_feedback_cells(const FeedbackMap& map, DesignGroup& group, const OutputDevice& device,
                           common::MessageReporter& messages) {
  namespace pf = polarity_pin_field;
  for (DesignSymbol& symbol : group.symbols) {
    if (symbol.pin_index < 0) continue;
    const auto pin_entry = pin_entry_at(device, symbol.pin_index);
    if (!pin_entry) {
      messages.error(kInternalPolarityCell, "");  // pin entry past the pin table
      continue;
    }
    const std::uint8_t pin_kind = pin_entry->u8(pf::kPinKind);
    const int driver = map.at(symbol.pin);
    if (symbol.first_frame < 0 && driver >= 0 && static_cast<std::size_t>(driver) < group.symbols.size() &&
        (pin_kind == 7 || pin_kind == 16 || pin_kind == 11 || pin_kind == 23))
      symbol.cell_index = group.symbols[static_cast<std::size_t>(driver)].cell_index;
    const auto cell = cell_at(device, symbol.cell_index);
    if (symbol.cell_index >= 0 && !cell) {
      messages.error(kInternalPolarityCell, "");  // output cell past the cell table
      continue;
    }
    const bool no_cell_or_kind2 = !cell || cell->u8(cf::kKind) == 2;
    if (no_cell_or_kind2 && (symbol.flags & common::kSymRhsv) != 0 && pin_kind == 11)
      messages.error(kPinNotInput, symbol.name);
  }
}

int find_companion_cell(const OutputDevice& device, const DesignGroup& group, int symbol, std::uint8_t type) {
  if (symbol < 0 || static_cast<std::size_t>(symbol) >= group.symbols.size()) return -1;
  const auto cell = cell_at(device, group.symbols[static_cast<std::size_t>(symbol)].cell_index);
  if (!cell) return -1;
  const std::uint16_t cid = cell->u16(cf::kCid);
  const std::uint16_t pin = cell->u16(cf::kPin);
  std::uint8_t pol = cell->u8(cf::kPol);
  const int found = find_cell(device, cid, pin, pol, type);
  if (found >= 0) return found;
  switch (pol) {
    case 1:
      pol = 6;
      break;
    case 2:
      pol = 7;
      break;
    case 6:
      pol = 1;
      break;
    case 7:
      pol = 2;
      break;
    default:
      break;
  }
  return find_cell(device, cid, pin, pol, type);
}

// ---- alternatives ----------------------------------------------------------------------------

namespace {

constexpr std::size_t kFirstRecord = 2;  // records 0 and 1 are the constants
constexpr std::uint8_t kMarkDemorgan = 2;
constexpr std::uint8_t kAltRegister = 5;
constexpr std::uint8_t kTypeIntermediate = 3;
constexpr std::string_view kDemorganSuffix = "$demorg";

// The rows of a symbol's frame; none without a (valid) frame. A frame index past the
// table is reported.
std::optional<std::size_t> frame_rows(const DesignGroup& group, const DesignSymbol& symbol,
                                      common::MessageReporter& messages) {
  if (symbol.first_frame < 0) return std::nullopt;
  const FrameRecord* frame = symbol_frame(group, symbol);
  if (frame == nullptr) {
    messages.error(kInternalPolarityCell, "");  // frame index past the frame table
    return std::nullopt;
  }
  return frame->frame.rows();
}

void make_intermediate(DesignSymbol& symbol) {
  symbol.type = static_cast<std::uint8_t>((symbol.type & 0xF0) | kTypeIntermediate);
  symbol.sum_cell_index = -1;
}

std::string base_name(const std::string& name) {
  const std::size_t dollar = name.find('$');
  if (dollar != std::string::npos && std::string_view(name).substr(dollar) == kDemorganSuffix)
    return name.substr(0, dollar);
  return name;
}

}  // namespace

void swap_symbol_names(DesignSymbol& a, DesignSymbol& b) {
  std::swap(a.name, b.name);
  std::swap(a.demorg, b.demorg);
  std::swap(a.ff, b.ff);
}

int find_partner(std::string_view name, std::string_view ext, const DesignGroup& group) {
  for (std::size_t i = kFirstRecord; i < group.symbols.size(); ++i) {
    const DesignSymbol& s = group.symbols[i];
    if (s.demorg == 0 && s.name == name && s.ext == ext) return static_cast<int>(i);
  }
  return -1;
}

void merge_alternatives(DesignGroup& group, common::MessageReporter& messages) {
  auto& symbols = group.symbols;
  // De Morgan pairs.
  for (std::size_t i = kFirstRecord; i < symbols.size(); ++i) {
    if (symbols[i].demorg != kMarkDemorgan) continue;
    const int p = find_partner(base_name(symbols[i].name), symbols[i].ext, group);
    if (p < 0) continue;
    DesignSymbol& partner = symbols[static_cast<std::size_t>(p)];
    const auto rows = frame_rows(group, symbols[i], messages);
    const auto partner_rows = frame_rows(group, partner, messages);
    if (!rows || !partner_rows) continue;
    if (*rows < *partner_rows) swap_symbol_names(symbols[i], partner);
    DesignSymbol& marked = symbols[i].demorg == kMarkDemorgan ? symbols[i] : partner;
    make_intermediate(marked);
    if (marked.ff != 0) marked.first_frame = -1;
  }
  // Register-type alternatives (".d" against ".t").
  for (std::size_t i = kFirstRecord; i < symbols.size(); ++i) {
    if (symbols[i].ff != kAltRegister || symbols[i].demorg == kMarkDemorgan) continue;
    const std::string_view other = !symbols[i].ext.empty() && symbols[i].ext[0] == 'd' ? "t" : "d";
    const int p = find_partner(symbols[i].name, other, group);
    if (p < 0) continue;
    DesignSymbol& partner = symbols[static_cast<std::size_t>(p)];
    const auto rows = frame_rows(group, symbols[i], messages);
    const auto partner_rows = frame_rows(group, partner, messages);
    if (!rows || !partner_rows) continue;
    const bool record_survives = *rows < *partner_rows;
    DesignSymbol& survivor = record_survives ? symbols[i] : partner;
    DesignSymbol& loser = record_survives ? partner : symbols[i];
    survivor.demorg = 0;
    survivor.ff = 0;
    make_intermediate(loser);
    loser.first_frame = -1;
    loser.demorg = kMarkDemorgan;
    loser.ff = kAltRegister;
  }
  // Every remaining '$' name is an intermediate symbol.
  for (std::size_t i = kFirstRecord; i < symbols.size(); ++i) {
    if (symbols[i].name.find('$') == std::string::npos) continue;
    make_intermediate(symbols[i]);
    symbols[i].first_frame = -1;
  }
}

}  // namespace drom::output
