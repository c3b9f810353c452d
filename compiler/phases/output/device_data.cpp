#include "compiler/phases/output/device_data.hpp"

namespace drom::output {
namespace {

// Offsets inside a pin entry or a cell that the source choice reads.
constexpr std::size_t kOwnerId = 0;    // u16: pin entry id or cell cid
constexpr std::size_t kOwnerPin = 2;   // u16
constexpr std::size_t kOwnerType = 4;  // u8

bool pin_type_is_source(std::uint8_t type) {
  return type == kPinTypeSourceA || type == kPinTypeSourceB || type == kPinTypeSourceC ||
         type == kPinTypeSourceD;
}

}  // namespace

XrefEntry OutputDevice::xref(std::size_t index) const {
  const common::DlXref d = common::decode_xref(entry(common::DlSection::Xref, index));
  XrefEntry x;
  x.source_id = d.cid;
  x.source_pin = d.pin;
  x.kind = d.kind;
  x.dest_id = d.net;
  x.group = d.side;
  x.value = d.sel_value;
  return x;
}

int OutputDevice::xref_next_by_source(XrefState& state) const {
  const std::size_t count = xref_count();
  for (std::size_t i = static_cast<std::size_t>(state.source_index + 1); i < count; ++i) {
    const XrefEntry x = xref(i);
    if (x.source_pin == state.source_pin && x.kind == state.source_kind && x.source_id == state.source_id) {
      state.source_index = static_cast<int>(i);
      state.dest_id = x.dest_id;
      state.group = x.group;
      return state.source_index;
    }
  }
  return -1;
}

int OutputDevice::xref_next_by_dest(std::uint16_t selector, std::uint16_t dest_pin, XrefState& state) const {
  const std::size_t count = xref_count();
  for (std::size_t i = static_cast<std::size_t>(state.dest_index + 1); i < count; ++i) {
    const XrefEntry x = xref(i);
    if (x.dest_id == state.dest_id && x.group != state.group && x.source_pin == dest_pin &&
        x.kind == selector) {
      state.dest_index = static_cast<int>(i);
      return state.dest_index;
    }
  }
  return -1;
}

int OutputDevice::xref_lookup(const common::MappedSymbol* symbol, std::uint16_t dest_pin,
                              std::uint16_t selector) const {
  if (symbol == nullptr || (symbol->pin_index < 0 && symbol->cell_index < 0)) return -1;

  // The pin entry is the source when its type names a pin that owns connections, or when
  // the symbol has no output cell; otherwise the output cell is.
  common::ByteView source;
  bool from_pin = false;
  if (symbol->pin_index >= 0) {
    const common::ByteView pin = pin_entry(static_cast<std::size_t>(symbol->pin_index));
    from_pin = pin_type_is_source(pin.u8(kOwnerType)) || symbol->cell_index < 0;
    if (from_pin) source = pin;
  }
  if (!from_pin) source = cell(static_cast<std::size_t>(symbol->cell_index));

  XrefState state;
  state.source_kind = source.u8(kOwnerType);
  state.source_pin = source.u16(kOwnerPin);
  state.source_id = source.u16(kOwnerId);
  // A far-port scan that finds nothing leaves the destination index at -1, so the far
  // ports of every start port are searched from the first entry.
  while (xref_next_by_source(state) >= 0) {
    const int found = xref_next_by_dest(selector, dest_pin, state);
    if (found >= 0) return found;
  }
  return -1;
}

}  // namespace drom::output
