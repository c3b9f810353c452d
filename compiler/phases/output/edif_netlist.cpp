// The tables behind the EDIF netlist: the weight and name of every pin and node, and the
// product terms of every output with their gate numbers.
#include <algorithm>
#include <array>
#include <set>
#include <stdexcept>
#include <utility>

#include "compiler/common/intermediate_file.hpp"
#include "compiler/phases/output/edif_file.hpp"

namespace drom::output {
namespace {

// Turns a group's symbols and frames into the pin and output tables from which the netlist is
// printed. Weights are set first, because reading a product term asks the weight of a pin whether
// its component already inverts. Reading the terms then marks pins as feedback, numbers their
// inverters and numbers the gates. EdifDevice stands between these steps and the device record and
// turns an index outside it into "none" plus one error per symbol. edif_component finally maps a
// finished weight to its cell.
struct Component {
  std::string_view cell;
  std::int32_t weight;
};

// Searched from the top for the first row with a weight; the rows of weight 0 after the
// first are never found, and M35 and M36 each stand for three weights.
constexpr std::array<Component, 48> kComponents = {{
    {"M0", 0},    {"M1", 101},  {"M2", 100},  {"M3", 131},  {"M4", 121},  {"M5", 130},  {"M6", 120},
    {"M7", 226},  {"M8", 221},  {"M9", 225},  {"M10", 220}, {"M11", 326}, {"M12", 321}, {"M13", 325},
    {"M14", 320}, {"M15", 505}, {"M16", 111}, {"M17", 110}, {"M18", 305}, {"M19", 300}, {"M20", 600},
    {"M21", 700}, {"M22", 801}, {"M23", 236}, {"M24", 235}, {"M25", 405}, {"M26", 0},   {"M27", 0},
    {"M28", 0},   {"M29", 0},   {"M30", 0},   {"M31", 0},   {"M32", 0},   {"M33", 0},   {"M34", 1},
    {"M35", 286}, {"M36", 285}, {"M35", 276}, {"M36", 275}, {"M35", 271}, {"M36", 270}, {"M37", 266},
    {"M38", 265}, {"M39", 256}, {"M40", 255}, {"M41", 0},   {"M42", 0},   {"M43", 0},
}};

// Device fields.
constexpr std::size_t kInfoPins = 8;    // u8
constexpr std::size_t kInfoNodes = 12;  // u16
constexpr std::size_t kCellType = 4;    // u8
constexpr std::size_t kCellPol = 5;     // u8
constexpr std::size_t kPinKind = 5;     // u8
constexpr std::uint16_t kSelectorEnable = 17;

// Weight parts.
constexpr std::int32_t kWeightPinComb = 100;
constexpr std::int32_t kWeightPinReg = 200;
constexpr std::int32_t kWeightPinJkSr = 300;
constexpr std::int32_t kWeightNodeComb = 600;
constexpr std::int32_t kWeightNodeReg = 400;
constexpr std::int32_t kWeightInverting = 1;
// The same amount an "oe" extension adds; set_weights uses it only for names without an "oe"
// record, so it is not counted twice.
constexpr std::int32_t kWeightEnabled = 20;

bool is_pin_or_node_record(std::uint8_t kind) {
  return kind == common::kSymPin || kind == common::kSymPinExtension || kind == common::kSymNode ||
         kind == common::kSymNodeExtension;
}

// The parts add up: a registered pin with "int" has 200 + 30, and 235 once a term reads it, which
// is M24. Zero tells set_weights that the record is not an extension with a weight.
std::int32_t extension_weight(std::string_view ext) {
  if (ext == "oe") return 20;
  if (ext == "io") return 10;
  if (ext == "dfb") return 40;
  if (ext == "int") return 30;
  if (ext == "byp") return 50;
  return 0;
}

bool has_record(const std::set<std::pair<std::string, std::string>>& records, const std::string& name,
                const char* ext) {
  return records.contains({name, ext});
}

}  // namespace

std::optional<common::ByteView> EdifDevice::cell(std::size_t symbol) {
  const int index = design_.symbols.at(symbol).cell_index;
  if (index < 0) return std::nullopt;
  // An index past the count and a read outside the record both fall through to the report below; a
  // negative index has already returned as an ordinary "none".
  try {
    if (static_cast<std::size_t>(index) < device_.cell_count())
      return device_.cell(static_cast<std::size_t>(index));
  } catch (const std::out_of_range&) {
  }
  report(symbol);
  return std::nullopt;
}

std::optional<common::ByteView> EdifDevice::pin_entry(std::size_t symbol) {
  const int index = design_.symbols.at(symbol).pin_index;
  if (index < 0) return std::nullopt;
  try {
    if (static_cast<std::size_t>(index) < device_.pin_entry_count()) {
      return device_.pin_entry(static_cast<std::size_t>(index));
    }
  } catch (const std::out_of_range&) {
  }
  report(symbol);
  return std::nullopt;
}

bool EdifDevice::connected(std::size_t symbol, std::uint16_t dest_pin, std::uint16_t selector) {
  try {
    // A negative lookup result means no connection.
    return device_.xref_lookup(&design_.symbols.at(symbol), dest_pin, selector) >= 0;
  } catch (const std::out_of_range&) {
    report(symbol);
    return false;
  }
}

std::size_t EdifDevice::table_size() {
  try {
    // With 24 pins and 10 nodes this is 34. On failure the result 0 leaves only the unused entry 0
    // in the pin table, so no symbol gets a weight.
    return device_.info().u8(kInfoPins) + std::size_t{device_.info().u16(kInfoNodes)};
  } catch (const std::out_of_range&) {
    messages_.error(kInternalEdifIndex, "device information outside the record");
    return 0;
  }
}

std::size_t EdifDevice::pin_count() {
  try {
    return device_.info().u8(kInfoPins);
  } catch (const std::out_of_range&) {
    // No message here, as table_size reads the same field and reports it. With 0 pins the enable
    // weight is never added.
    return 0;
  }
}

void EdifDevice::report(std::size_t symbol) {
  // The marks last as long as the view, so repeated lookups of one symbol give one message.
  if (reported_.at(symbol)) return;
  reported_[symbol] = true;
  messages_.error(kInternalEdifIndex, "creating edif netlist: " + design_.symbols[symbol].name);
}

bool edif_weight_inverts(std::int32_t weight) {
  // 220 is a registered pin (200) with enable (20), 221 adds the inverting 1, and 225 and 226 are
  // these two with feedback.
  return weight == 220 || weight == 221 || weight == 225 || weight == 226;
}

std::optional<std::string_view> edif_component(std::int32_t weight) {
  for (const Component& row : kComponents) {
    if (row.weight == weight) return row.cell;
  }
  return std::nullopt;
}

namespace {

// Weights and names, in symbol-table order: a plain record sets its entry's weight and
// the extension records after it add to it.
void set_weights(const DesignGroup& design, EdifDevice& device, EdifNetlist& net) {
  const auto& symbols = design.symbols;
  std::set<std::pair<std::string, std::string>> records;
  // The whole table is gathered first, because an "oe" record may follow the plain record that
  // asks for it.
  for (const auto& s : symbols) records.insert({s.name, s.ext});
  const std::size_t pins = device.pin_count();

  // The enable pin: the last symbol on a pin entry of kind 9 or 13 that is not an ".oe".
  std::optional<std::size_t> oe_symbol;
  for (std::size_t i = 0; i < symbols.size(); ++i) {
    const auto entry = device.pin_entry(i);
    if (!entry || symbols[i].ext == "oe") continue;
    const std::uint8_t kind = entry->u8(kPinKind);
    // Each match overwrites the one before, so the last one stays.
    if (kind == 9 || kind == 13) oe_symbol = i;
  }

  for (std::size_t i = 2; i < symbols.size(); ++i) {
    const auto& s = symbols[i];
    if (s.name.starts_with(".")) continue;
    // A number outside the table has no entry to carry a weight.
    if (s.pin < 1 || s.pin >= net.pins.size()) continue;
    EdifPin& pin = net.pins[s.pin];
    // Extensions add while the plain record assigns, so an amount added before the plain record
    // would be lost. On an entry without a plain record the sum starts from -1.
    if (const std::int32_t add = extension_weight(s.ext); add != 0) {
      pin.weight += add;
      continue;
    }
    const std::uint8_t kind = s.kind();
    if (kind != common::kSymPin && kind != common::kSymNode) continue;
    pin.name = s.name;
    const auto cell = device.cell(i);
    if (!cell) {
      // No macrocell: the weight is 0 or 1, which select M0 and M34.
      pin.weight = (s.flags & common::kSymDpol) != 0 ? 1 : 0;
      continue;
    }
    const std::uint8_t type = cell->u8(kCellType);
    if (kind == common::kSymPin) {
      // A macrocell type not listed leaves the weight as it was.
      if (type == 0) pin.weight = kWeightPinComb;
      if (type == 1) pin.weight = kWeightPinReg;
      if (type == 8 || type == 11) pin.weight = kWeightPinJkSr;
    } else {
      if (type == 0) pin.weight = kWeightNodeComb;
      if (type == 1) pin.weight = kWeightNodeReg;
    }
    const std::uint8_t pol = cell->u8(kCellPol);
    if (pol == 1 || pol == 6) pin.weight += kWeightInverting;
    // The limit on the number keeps nodes out. A combinational pin tied to the enable pin goes
    // from 100 to 120 (M6), or to 121 (M4) when inverting.
    if (oe_symbol && s.pin <= pins && !has_record(records, s.name, "oe") &&
        device.connected(i, symbols[*oe_symbol].pin, kSelectorEnable)) {
      pin.weight += kWeightEnabled;
    }
  }
}

// The product terms of one output symbol's frame.
void read_terms(const DesignGroup& design, std::size_t output, const common::Frame& frame, EdifDevice& device,
                EdifCounters& counters, EdifNetlist& net) {
  const auto& symbols = design.symbols;
  // This reference stays valid because the outputs table has its full size before any term is
  // read.
  EdifOutput& out = net.outputs[output];
  // Keeps a frame wider than the symbol table from indexing past the symbols.
  const std::size_t vars = std::min<std::size_t>(frame.header().nvars, symbols.size());
  for (std::size_t r = 0; r < frame.rows(); ++r) {
    if ((frame.flags(r) & common::kRowBadFlag) != 0) continue;
    // Counted before the literals are known: a row without literals raises the count but adds no
    // term, so an OR3 may have only two AND gates.
    ++out.term_count;
    EdifTerm term;
    for (std::size_t v = 0; v < vars; ++v) {
      // Plane B tells whether the variable occurs in the row, plane C whether it is true or
      // inverted.
      if (!frame.test(r, common::kPlaneB, v)) continue;
      const bool is_true = frame.test(r, common::kPlaneC, v);
      const std::uint8_t kind = symbols[v].kind();
      if (is_pin_or_node_record(kind)) {
        net.outputs[v].input = true;
        const std::uint16_t number = symbols[v].pin;
        EdifPin* pin = number >= 1 && number < net.pins.size() ? &net.pins[number] : nullptr;
        const bool inverting = pin != nullptr && edif_weight_inverts(pin->weight);
        // An inverting component already delivers the complement, so with weight 221 an inverted
        // literal uses the signal directly and a true one needs the inverter.
        if (inverting != is_true) {
          term.literals.push_back({EdifLiteral::Kind::Signal, static_cast<int>(v), false});
        } else {
          // Drawn at the first inverted use only; later terms share the pin's inverter.
          if (pin != nullptr && pin->inverter == 0) pin->inverter = counters.gate++;
          term.literals.push_back({EdifLiteral::Kind::Signal, static_cast<int>(v), true});
        }
        if (pin != nullptr && device.cell(v)) pin->feedback = true;
      } else if (kind == common::kSymConstant0) {
        term.literals.push_back({is_true ? EdifLiteral::Kind::Gnd : EdifLiteral::Kind::Vcc, 0, false});
        break;  // a false row holds nothing else
      } else if (kind == common::kSymConstant1) {
        term.literals.push_back({is_true ? EdifLiteral::Kind::Vcc : EdifLiteral::Kind::Gnd, 1, false});
      }
    }
    if (term.literals.empty()) continue;
    if (term.literals.size() == 1 && term.literals[0].kind != EdifLiteral::Kind::Signal) {
      term.constant = true;
    } else {
      term.gate = counters.gate++;
    }
    out.terms.push_back(std::move(term));
  }
  // Drawn last, and even for a single term. From counter 1, two terms without inverters get AND
  // gates 1 and 2 and the OR gate gets 3.
  out.or_gate = counters.gate++;
}

}  // namespace

EdifNetlist build_edif_netlist(const DesignGroup& design, EdifDevice& view, EdifCounters& counters) {
  EdifNetlist net;
  // Numbers start at 1, so the table needs one entry more than there are pins and nodes.
  net.pins.resize(view.table_size() + 1);
  net.outputs.resize(design.symbols.size());
  set_weights(design, view, net);
  // Any output may read any pin, so feedback marks are complete only after this loop; that is why
  // the weights here do not include them yet.
  for (std::size_t i = 0; i < design.symbols.size(); ++i) {
    const auto& s = design.symbols[i];
    if (s.first_frame < 0 || s.name.starts_with(".") || s.kind() == common::kSymIntermediate) continue;
    // A frame index past the table is skipped without a message, and the output keeps a term count
    // of 0.
    if (static_cast<std::size_t>(s.first_frame) >= design.frames.size()) continue;
    read_terms(design, i, design.frames[static_cast<std::size_t>(s.first_frame)].frame, view, counters, net);
  }
  return net;
}

}  // namespace drom::output
