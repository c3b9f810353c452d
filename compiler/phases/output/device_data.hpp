#pragma once
// The output phase's read-only view of the target device's record: the sections it uses
// (information block, pin entries, cells, initial fuse ranges, connection entries,
// fitter arguments) and the connection lookups that the selector-field, PALASM and EDIF
// writers share. Every access is bounds-checked against the record: an index outside a
// section is std::out_of_range, never a read past the record (the callers turn indices
// that come from symbol records into internal errors).
#include <cstddef>
#include <cstdint>

#include "compiler/common/device_library.hpp"
#include "compiler/phases/output/design_data.hpp"

namespace drom::output {

// Entry sizes of the sections the output phase reads.
inline constexpr std::size_t kPinEntrySize = 16;
inline constexpr std::size_t kCellSize = 39;
inline constexpr std::size_t kFuseRangeSize = 9;
inline constexpr std::size_t kXrefSize = 13;
inline constexpr std::size_t kAttachSize = 24;

// Pin entry types that make the pin entry the source of a connection lookup even when
// the symbol also has an output cell ("3", "4", 23, 24).
inline constexpr std::uint8_t kPinTypeSourceA = '3';
inline constexpr std::uint8_t kPinTypeSourceB = '4';
inline constexpr std::uint8_t kPinTypeSourceC = 23;
inline constexpr std::uint8_t kPinTypeSourceD = 24;

// A connection entry (section 10), as the lookups read it.
struct XrefEntry {
  std::uint16_t source_id = 0;   // u16 at 0: the owner's cid (cell) or id (pin entry)
  std::uint16_t source_pin = 0;  // u16 at 2
  std::uint16_t kind = 0;        // u16 at 5: owner type or selector code
  std::uint16_t dest_id = 0;     // u16 at 7: the net
  std::uint8_t group = 0;        // u8 at 9: the side
  std::uint8_t value = 0;        // u8 at 12: bits for the selector field
};

// The state of one connection search; both indices are -1 before the first match.
struct XrefState {
  int source_index = -1;
  int dest_index = -1;
  std::uint8_t source_kind = 0;
  std::uint16_t source_pin = 0;
  std::uint16_t source_id = 0;
  std::uint16_t dest_id = 0;
  std::uint8_t group = 0;
};

class OutputDevice {
 public:
  // The record must outlive the view. Sections that do not lie inside the record are
  // std::out_of_range when first used.
  explicit OutputDevice(const common::DeviceRecord& record) : record_(record) {}

  const common::DeviceRecord& record() const { return record_; }
  common::ByteView info() const { return record_.info(); }
  std::uint8_t arch_kind() const { return record_.arch_kind(); }
  // Architecture kinds 8 and 9 point the phase's na[8] at "1".
  bool sets_na8() const { return record_.sets_na8(); }

  std::size_t pin_entry_count() const { return section(common::DlSection::Pin).count(); }
  std::size_t cell_count() const { return section(common::DlSection::Cell).count(); }
  std::size_t fuse_range_count() const { return section(common::DlSection::FuseRange).count(); }
  std::size_t xref_count() const { return section(common::DlSection::Xref).count(); }
  std::size_t attach_count() const { return section(common::DlSection::Attach).count(); }

  // The raw entries; the writers read their own fields through them.
  common::ByteView pin_entry(std::size_t index) const { return entry(common::DlSection::Pin, index); }
  common::ByteView cell(std::size_t index) const { return entry(common::DlSection::Cell, index); }
  common::ByteView fuse_range(std::size_t index) const { return entry(common::DlSection::FuseRange, index); }
  common::ByteView attach(std::size_t index) const { return entry(common::DlSection::Attach, index); }
  XrefEntry xref(std::size_t index) const;

  // Index of the connection entry that joins the symbol's source (its pin entry or its
  // output cell) to the far port with `dest_pin` and `selector`, or -1.
  int xref_lookup(const common::MappedSymbol* symbol, std::uint16_t dest_pin, std::uint16_t selector) const;
  // The next start port of the state's source after state.source_index; -1 when none.
  int xref_next_by_source(XrefState& state) const;
  // The next far port after state.dest_index on the start port's net, on another side,
  // with source pin `dest_pin` and kind `selector`; -1 when none.
  int xref_next_by_dest(std::uint16_t selector, std::uint16_t dest_pin, XrefState& state) const;

 private:
  common::Section section(common::DlSection which) const { return record_.section(which); }
  common::ByteView entry(common::DlSection which, std::size_t index) const {
    return section(which).entry(index);
  }
  const common::DeviceRecord& record_;
};

}  // namespace drom::output
