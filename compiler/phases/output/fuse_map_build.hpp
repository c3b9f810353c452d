#pragma once
// The fuse map construction of one design group: the device's programming image built
// from its record (default value, initial ranges, user electronic signature, the
// configuration fields of every used cell and pin), the group's product terms (AND-array
// rows and OR connections, placed output by output along the pin index) and, last, the
// FUSE statements of the source from "fuse.tmp".
//
// Nothing read from the device record, the design file or "fuse.tmp" is trusted: every
// fuse write is checked against the fuse count (a write outside the map is internal error
// 1005 and is skipped), every table index against its table, every PROM position
// against the PROM map.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "compiler/common/message_reporter.hpp"
#include "compiler/phases/output/design_data.hpp"
#include "compiler/phases/output/device_data.hpp"
#include "compiler/phases/output/device_family.hpp"
#include "compiler/phases/output/expander_pool.hpp"
#include "compiler/phases/output/family_tables.hpp"
#include "compiler/phases/output/fuse_map.hpp"
#include "compiler/phases/output/pin_index.hpp"

namespace drom::output {

// Internal errors raised here (text 0 with their own number and item).
inline constexpr int kInternalDefaultValue = 1004;  // "invalid default JEDEC value"
inline constexpr int kInternalFuseValue = 1005;     // initial range, UES, fuse value, fuse outside the map
inline constexpr int kInternalTermCount = 1006;     // terms placed differ from the entry's term count (fatal)
inline constexpr int kInternalNoOutputCell = 1007;  // symbol without output cell (names the symbol)
inline constexpr int kInternalNoPinEntry = 1008;    // term variable without pin entry (names the symbol)
inline constexpr int kInternalNoTermCell = 1009;    // sharing output without term cell (names the symbol)
inline constexpr int kInternalRowStride = 1025;     // row stride above 200 (fatal)
inline constexpr int kInternalRowsFull = 1026;      // rows list full (fatal)

inline constexpr std::size_t kMaxRowStride = 200;
inline constexpr std::size_t kPromRows = 128;
inline constexpr std::size_t kPromRowChars = 14;
inline constexpr std::size_t kPromFuseStride = 21;  // fuses per PROM address

// What the construction needs to know of the run and the group.
struct FuseMapSettings {
  FamilyChoice family;
  // The device's architecture kind for placement: the record's kind, except 0 for a PROM
  // device (kind 255 as loaded), which builds through the PROM map.
  std::uint8_t arch_kind = 0;
  bool prom_map = false;          // kind 255 as loaded: PROM map and PROM-row mode
  bool na8_is_one = false;        // the phase's na[8] is "1": no pin-node conflict check
  bool blow_unused_rows = false;  // option d
  std::string device_name;        // a name beginning "f502" places kind-3 cells in shared-pin mode
  std::string fuse_file;          // FUSE statements; empty: none. Applied once, then deleted.
  // The run's working copies of the family tables as the group's set-up left them
  // (family C: after its borrowing pass). None: the builder takes fresh copies from the
  // pristine tables (and, for family C, runs the borrowing pass itself).
  std::shared_ptr<FamilyTablesState> family_tables;
};

// The placement cursor of the output being placed.
struct RowCursor {
  std::uint64_t row = 0;        // first fuse of the current row
  std::uint64_t stride = 0;     // fuses from one row to the next
  std::uint64_t width = 0;      // row inputs width W
  std::uint64_t extra = 0;      // extra fuses per row X
  std::uint64_t or_cursor = 0;  // OR-connection cursor (architecture kinds 1 and 2)
  std::uint64_t alternate = 0;  // first fuse of the second block
};

class FuseMapBuilder {
 public:
  // All references must outlive the builder. `pool` is used by family E only (may be null
  // for every other family).
  FuseMapBuilder(DesignGroup& group, const OutputDevice& device, PinIndex& index, ExpanderPool* pool,
                 common::MessageReporter& messages, FuseMapSettings settings);

  // The whole map: nothing for architecture kinds 8 and 9; else init, placement,
  // configuration fields, FUSE statements. Fatal errors unwind through the reporter.
  void build();
  bool built() const { return built_; }
  const FuseMap& fuses() const { return fuses_; }

  // The steps, public for the tests and the writers that need them.
  // Allocation, default value, initial ranges, UES, pin and cell tables.
  void init();
  void fuse_set(std::uint64_t fuse, unsigned value);
  bool fuse_get(std::uint64_t fuse) const;  // a fuse outside the map reads as the default
  // fuse first + i := bit i of value, for i from 0 to count - 1.
  void fuse_write_bits(std::uint64_t first, std::uint32_t value, unsigned count);
  // Bit 0 of the low byte to `first`; bits 1.. of the low byte from first + 1 + high byte.
  void fuse_write_bits_split(std::uint64_t first, std::uint32_t value, unsigned count);
  void place_output_terms(int entry);
  void set_cell_config(int symbol);
  void set_pin_configs();
  void set_xref_select(std::uint64_t first, int symbol, unsigned count);
  void apply_fuse_file();

  // What the construction built, for the writers and the tests.
  const std::vector<std::uint64_t>& rows_list() const { return rows_; }
  const std::vector<int>& pin_table() const { return pin_table_; }    // symbol per pin, -1: none
  const std::vector<int>& cell_table() const { return cell_table_; }  // symbol per pin, -1: none
  const std::string& prom_map() const { return prom_; }               // 128 x 14 characters "0"/"1"
  unsigned default_value() const { return default_; }
  // The family tables the build used (families B to G); null before build().
  const FamilyTablesState* family_tables() const { return tables_.get(); }

 private:
  // Private helpers are free to change; the implementation decides them.

  // ---- checked access to the device record and the design ----
  std::optional<common::ByteView> cell_at(long index) const;       // none: no such cell
  std::optional<common::ByteView> pin_entry_at(long index) const;  // none: no such pin entry
  const DesignSymbol* symbol_at(long index) const;
  FrameRecord* frame_at(long index);
  std::optional<common::ByteView> output_cell_of(long symbol) const;
  // Whether the bit of `variable` is set in `plane` of row `row`; false outside the frame.
  static bool frame_bit(const common::Frame& frame, std::size_t row, int plane, std::size_t variable);
  void report_symbol(int code, long symbol);
  std::size_t table_size() const { return pin_table_.size(); }

  // ---- raw fuse writes; each operation reports its first fuse outside the map once ----
  bool put_fuse(std::uint64_t fuse, bool blown);
  void report_outside(std::uint64_t fuse);
  void fuse_fill(std::uint64_t first, std::uint64_t count, bool blown);

  // ---- init stages ----
  void init_ranges();
  bool init_ues();
  void init_tables();

  // ---- placement ----
  // Returns false when the row ended early (a PROM column outside the row).
  bool place_term_row(FrameRecord& frame, std::size_t row, bool shared_pin, int symbol);
  void set_term_or(const FrameRecord& frame, std::size_t row);
  void place_with_expanders(FrameRecord& frame, int& placed);
  void fuse_row_store(const std::string& buffer, std::uint64_t first);
  bool fuse_row_load(std::string& buffer, std::uint64_t first, std::size_t count) const;
  bool fuse_row_used(std::uint64_t first) const;
  void fuse_row_blow();
  void prom_put(std::uint64_t position, char value);
  void prom_map_apply(std::uint64_t column);
  // Value and mask of the 7 address bits that PROM row `row` decides.
  std::pair<unsigned, unsigned> prom_row_mask(std::size_t row) const;
  void main_pass();
  bool entry_has_terms(int entry) const;  // a symbol, a term cell and at least one term

  // ---- steps of the device families with rules of their own ----
  // The invert rule of a literal (dpol, its output cell's flip byte, the pin-entry types
  // with a rule of their own), without the expander bookkeeping of family E.
  bool literal_invert(std::size_t variable, common::ByteView pin);
  // Every literal of a row (the variables from 2 on set in its second plane) with its
  // symbol and pin entry; a literal without a pin entry is internal error 1008 and is
  // skipped.
  template <typename Visit>
  void for_each_literal(const common::Frame& frame, std::size_t row, Visit visit) {
    for (std::size_t i = 2; i < frame.header().nvars; ++i) {
      if (!frame.test(row, common::kPlaneB, i)) continue;
      const DesignSymbol* s = symbol_at(static_cast<long>(i));
      const auto pin = s != nullptr ? pin_entry_at(s->pin_index) : std::nullopt;
      if (!pin) {
        report_symbol(kInternalNoPinEntry, static_cast<long>(i));
        continue;
      }
      visit(i, *s, *pin);
    }
  }
  // 0: the row has no constant; 1: constant false; 2: constant true.
  static int row_constant(const common::Frame& frame, std::size_t row);
  void prepare_family_tables();

  // Family B (fuse_map_family_b.cpp).
  void family_b_place_buried_cells();
  std::optional<std::uint64_t> family_b_place_row(FrameRecord& frame, std::size_t row);
  std::optional<std::uint64_t> xl_place_term(FrameRecord& frame, std::size_t row);
  void xl_place_single(FrameRecord& frame, std::size_t row);
  std::optional<std::uint64_t> xl_find_shared_row(const std::string& buffer, unsigned output_pin);
  long cell_find_twin(long cell) const;
  unsigned out_pin_of(int symbol) const;  // the pin of a symbol's output cell, 0: none
  std::optional<std::uint64_t> pin_true_column(unsigned pin) const;

  // Family F (fuse_map_family_f.cpp).
  void family_f_place_entry(int entry);
  void family_f_cell_step(int entry);
  void family_f_closing_step();
  void family_f_passes();
  MacrocellRow* macrocell_at(long row);
  bool f_row_shareable(const FrameRecord& frame, std::size_t row);
  std::int64_t f_choose_row(int symbol, common::ByteView term, bool& narrow);
  void f_place_row(FrameRecord& frame, std::size_t row, std::int64_t first, bool narrow);

  // Families C and G (fuse_map_family_cg.cpp).
  void family_c_choose_row(int entry);
  void family_c_row_placed(int entry, bool more_rows);
  void family_g_fuse_rules();

  DesignGroup& group_;
  const OutputDevice& device_;
  PinIndex& index_;
  ExpanderPool* pool_;
  common::MessageReporter& messages_;
  FuseMapSettings settings_;

  // Read from the information block once; all 0 when the block is not in the record.
  bool info_ok_ = false;
  unsigned pin_count_ = 0;
  std::uint64_t fuse_count_ = 0;
  unsigned raw_default_ = 0;
  std::size_t product_terms_ = 0;
  unsigned ues_bits_ = 0;
  std::uint64_t ues_first_ = 0;
  std::uint8_t literal_noninvert_ = 0;  // info byte 48
  std::size_t node_total_ = 0;          // N: the pin and cell tables have N + 1 entries

  FuseMap fuses_;
  unsigned default_ = 0;
  std::vector<int> pin_table_;
  std::vector<int> cell_table_;
  std::vector<std::uint64_t> rows_;
  std::size_t rows_capacity_ = 0;
  std::string prom_;
  bool prom_row_mode_ = false;
  std::uint64_t prom_column_ = 0;
  RowCursor cursor_;
  std::uint64_t shared_row_base_ = 0;
  bool outside_reported_ = false;  // the current operation already reported a fuse outside the map
  bool built_ = false;

  // The family tables of this build, and the block cursor of the family C output being placed.
  std::shared_ptr<FamilyTablesState> tables_;
  int c_entry_ = -1;
  int c_row_ = -1;
  int c_block_ = -1;
  std::uint64_t c_next_row_ = 0;
};

}  // namespace drom::output
