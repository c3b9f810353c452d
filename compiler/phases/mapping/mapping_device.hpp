#pragma once
// The mapping phase's read-only view of one device record: the information-block values
// it uses, its pin entries, macrocells, extensions, connection entries and variants, and
// the lookups that bind symbols to them. Every entry access is bounds-checked against
// the record; an index outside a section is std::out_of_range (the callers turn indices
// that come from the record itself into internal errors before they get here).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "compiler/common/device_library.hpp"

namespace drom::mapping {

// A pin entry (section 6, 16 bytes).
struct PinEntry {
  std::uint16_t id = 0;
  std::uint16_t pin = 0;
  std::uint8_t type = 0;  // extension code the entry serves
  std::uint8_t kind = 0;  // pin kind
  std::uint8_t mode = 0;  // 0 combinational, 1 registered, or a sibling's extension code
};

// A macrocell or term cell (section 7, 39 bytes): the fields the mapping phase reads.
struct Cell {
  std::uint16_t cid = 0;
  std::uint16_t pin = 0;
  std::uint8_t type = 0;  // extension code; 14 for a term (sum) cell
  std::uint8_t pol = 0;   // polarity kind
  std::uint32_t or_offset = 0;  // bytes 14-17; the low 16 bits are the sharing key
  std::uint8_t term_cid = 0;    // byte 26: not 0, the cid of the term cell (else `cid`'s)
  std::uint16_t ptmax = 0;      // term cell: most product terms, 0 no limit
  std::uint8_t xor_rows = 0;    // term cell byte 33: not 0, the sum ends in an XOR
  std::uint8_t create_kind = 0; // byte 34
  std::uint8_t has_xref = 0;    // byte 35
  std::uint8_t cell_kind = 0;   // byte 36
  std::uint8_t fb_flag = 0;     // byte 37
  std::uint8_t alt_distance = 0;  // byte 38
};

// A connection entry (section 10, 13 bytes).
struct Xref {
  std::uint16_t cid = 0;
  std::uint16_t pin = 0;
  std::uint16_t type = 0;
  std::uint16_t key = 0;
  std::uint8_t side = 0;
  std::uint8_t value = 0;
};

// A variant entry (section 12, 22 bytes).
struct Variant {
  std::string name;
  std::uint8_t kind = 0;
  std::uint8_t priority = 0;
};

inline constexpr std::uint8_t kSumCellType = 14;

// The walk over the connection entries of one macrocell: source entries carry the
// macrocell's pin, type and cid; each source's destinations share its key (net), have
// another side and the same pin. Indices are -1 before the first entry.
struct XrefCursor {
  int dest = -1;
  int source = -1;
  std::uint8_t source_type = 0;
  std::uint16_t source_pin = 0;
  std::uint16_t source_cid = 0;
  std::uint8_t value = 1;
  int dest_key = -1;
  std::uint8_t source_side = 0;
};

class MappingDevice {
 public:
  // The record must be well formed (DeviceRecord::well_formed()).
  MappingDevice(const common::DeviceRecord& record, std::string name);

  const std::string& name() const { return name_; }
  const common::DeviceRecord& record() const { return record_; }
  std::uint8_t arch_kind() const { return record_.arch_kind(); }
  // Architecture kinds 8 and 9 (the phase's na[8] is "1").
  bool na8() const { return record_.sets_na8(); }
  std::uint16_t revision() const { return record_.revision(); }
  std::uint8_t npins() const;            // info byte 8
  std::uint16_t first_nodes() const;     // info u16 at 12
  std::uint8_t sequential_nodes() const; // info byte 14
  std::uint32_t node_count() const;      // N: u16 at 12 + bytes 14, 15, 16
  std::uint8_t fb_cell_type() const;     // info byte 28
  std::int16_t default_ptmax() const;    // info i16 at 37
  std::uint16_t max_created() const;     // info u16 at 44
  // PLA letter 'n' (info char[20] at 112): the device's fitter reads the ".phase" line of
  // the fitter-form PLA, so an output may be handed over as the complement of its rows.
  bool fitter_reads_phase() const;
  // PLA letter 'x': the device's fitter puts an output's two XOR columns (.X1 and .X2) on
  // a macrocell XOR, so an XOR may be handed on to it whole.
  bool fitter_takes_xor() const;

  std::size_t pin_entry_count() const;
  std::size_t cell_count() const;
  std::size_t xref_count() const;
  std::size_t variant_count() const;
  PinEntry pin_entry(std::size_t index) const;
  Cell cell(std::size_t index) const;
  Xref xref(std::size_t index) const;
  Variant variant(std::size_t index) const;

  // Lookups; each compares the low byte of `pin` with the entry's pin. On architecture
  // kinds 8 and 9 a lookup that finds nothing gives 0, otherwise -1.
  int pin_entry_lookup(std::uint16_t pin, int ext_code, int registered) const;
  int mode_entry_lookup(std::uint16_t pin, int code) const;
  int cell_lookup(std::uint16_t pin, int ext_code) const;
  // Pin, type and pol 1; -1 when none, whatever the device.
  int cell_lookup_pol1(std::uint16_t pin, int ext_code) const;
  int sum_cell_lookup(std::uint16_t cid) const;
  // The term cell of a macrocell: sum_cell_lookup of its `term_cid` when that is not 0 (a
  // variant with rows of its own), else of its `cid`.
  int term_cell_lookup(const Cell& macrocell) const {
    return sum_cell_lookup(macrocell.term_cid != 0 ? macrocell.term_cid : macrocell.cid);
  }
  // Code of an extension text (0 for an empty or blank text); not found: -1, or 0 on
  // architecture kind 9.
  int extension_lookup(std::string_view text) const;
  std::optional<std::string> extension_name(int code) const;

  // Connection walk: the cursor of a macrocell, the next source entry (the destination
  // search starts again from the first entry), the next destination of that source.
  // Both give -1 when none is left.
  static XrefCursor xref_lookup(const Cell& cell, std::uint8_t value);
  int xref_next_by_source(XrefCursor& cursor) const;
  int xref_next_by_dest(XrefCursor& cursor) const;

 private:
  // Index 0 when the section has an entry to point at, else -1.
  int not_found(std::size_t count) const { return na8() && count > 0 ? 0 : -1; }
  const common::DeviceRecord& record_;
  std::string name_;
};

}  // namespace drom::mapping
