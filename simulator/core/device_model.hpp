#pragma once
// The device the engine simulates: its record from the device library, decoded once and
// checked, and the questions the engine asks of it: the pin and macrocell records of a
// symbol, and which symbol sits on a given port of a cell (clock, reset, set, enable,
// data) through the record's connection list.
//
// Nothing in the record or the absolute file is trusted: the record must be well formed
// (every section inside it) or the run ends with "bad library file:  "; a symbol's record
// indices are checked against the section counts before any use.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "compiler/common/byte_codec.hpp"
#include "compiler/common/device_library.hpp"
#include "simulator/core/abs_reader.hpp"
#include "simulator/core/sim_fatal.hpp"

namespace drom::sim {

// Offsets in the 152-byte device information block that the engines read.
namespace sim_info {
inline constexpr std::size_t kPinCount = 8;                 // u8
inline constexpr std::size_t kArchKind = 17;                // u8: 3 evaluates all frames twice, 9 engine V
inline constexpr std::size_t kFitter = 18;                  // u8
inline constexpr std::size_t kClocked = 25;                 // u16
inline constexpr std::size_t kSetupEval = 27;               // u8: evaluate once at set-up
inline constexpr std::size_t kSlotCount = 39;               // u16: frame slots
inline constexpr std::size_t kEnableMode = 46;              // u8
inline constexpr std::size_t kRegisterPolarity = 47;        // u8
inline constexpr std::size_t kBufferFeedbackPolarity = 48;  // u8
inline constexpr std::size_t kPowerOn = 49;                 // u8: 1 zero, 2 one, else X
inline constexpr std::size_t kPreloadPolarity = 66;         // u8
}  // namespace sim_info

// A pin record (section 6, 16 bytes).
struct PinRecord {
  std::uint16_t cell_key = 0;  // u16 at 0
  std::uint16_t number = 0;    // u16 at 2
  std::uint8_t type = 0;       // u8 at 4: pin-type handler row (0 a plain pin)
  std::uint8_t kind = 0;       // u8 at 5
};

// A macrocell record (section 7, 39 bytes).
struct CellRecord {
  std::uint16_t cell_key = 0;        // u16 at 0
  std::uint16_t number = 0;          // u16 at 2
  std::uint8_t type = 0;             // u8 at 4: cell-type handler row
  std::uint8_t polarity = 0;         // u8 at 5
  std::uint8_t enable_polarity = 0;  // u8 at 6
  std::uint32_t fault_base = 0;      // u32 at 10 (type 14 cells)
  std::uint8_t fault_step = 0;       // u8 at 27 (type 14 cells)
  std::uint8_t shared_node = 0;      // u8 at 37
};

// The loaded device.
class DeviceModel {
 public:
  DeviceModel() = default;
  // The record must be well formed (std::invalid_argument otherwise).
  DeviceModel(common::DeviceRecord record, std::string name);

  const std::string& name() const { return name_; }
  const common::DeviceRecord& record() const { return record_; }
  const common::DeviceInfoBlock& info() const { return info_; }
  std::uint8_t info_u8(std::size_t offset) const { return info_.at(offset); }
  std::uint16_t info_u16(std::size_t offset) const { return common::ByteReader(info_).u16(offset); }

  std::uint8_t pin_count() const { return info_u8(sim_info::kPinCount); }
  std::uint8_t arch_kind() const { return info_u8(sim_info::kArchKind); }
  std::uint8_t fitter() const { return info_u8(sim_info::kFitter); }
  bool clocked() const { return info_u16(sim_info::kClocked) != 0; }
  std::uint8_t setup_eval() const { return info_u8(sim_info::kSetupEval); }
  std::uint16_t slot_count() const { return info_u16(sim_info::kSlotCount); }
  std::uint8_t enable_mode() const { return info_u8(sim_info::kEnableMode); }
  std::uint8_t register_polarity() const { return info_u8(sim_info::kRegisterPolarity); }
  std::uint8_t buffer_feedback_polarity() const { return info_u8(sim_info::kBufferFeedbackPolarity); }
  std::uint8_t power_on() const { return info_u8(sim_info::kPowerOn); }
  std::uint8_t preload_polarity() const { return info_u8(sim_info::kPreloadPolarity); }

  const std::vector<PinRecord>& pins() const { return pins_; }
  const std::vector<CellRecord>& cells() const { return cells_; }
  const std::vector<common::DlXref>& xrefs() const { return xrefs_; }
  // Section 12: the device names of the alias entries.
  const std::vector<std::string>& aliases() const { return aliases_; }

  // The first macrocell record of a type and cell key (fault ids: type 14), or -1.
  int find_cell(std::uint8_t type, std::uint16_t cell_key) const;

 private:
  common::DeviceRecord record_;
  std::string name_;
  common::DeviceInfoBlock info_{};
  std::vector<PinRecord> pins_;
  std::vector<CellRecord> cells_;
  std::vector<common::DlXref> xrefs_;
  std::vector<std::string> aliases_;
};

// Opens the library with interface 1, finds `device_name` and loads its record. Fatal 1
// "could not open:  " (library), 5 "invalid library interface", 6 "bad library file:  "
// (library: header; device: record), 7 "device not in library:  ", 18 "out of memory:  ";
// internal error 1001 "module DBPROC" for an open result not known.
DeviceModel dl_load_device(const std::string& library_path, const std::string& device_name,
                           FatalSink& messages);
// The same through an open-interface number of the caller's choosing (tests).
DeviceModel dl_load_device(std::uint16_t interface, const std::string& library_path,
                           const std::string& device_name, FatalSink& messages);

// The device records a symbol is bound to. The simulation set-up may re-point
// cell_record (a macrocell of another type with the same key and number).
struct SymbolLink {
  int pin_record = -1;   // index into DeviceModel::pins(), -1 none
  int cell_record = -1;  // index into DeviceModel::cells(), -1 none
};

// What to do with a record index of the absolute file outside its section.
enum class IndexCheck {
  Strict,   // fatal 3 "invalid file format:  " with the absolute file's name
  Lenient,  // read as "no record" (files written for devices that number pins freely)
};

// Binds every symbol to its records; index -1 is "none".
std::vector<SymbolLink> link_symbols(const DeviceModel& device, const AbsFile& file, FatalSink& messages,
                                     IndexCheck check = IndexCheck::Strict);

// ---- connection walks --------------------------------------------------------------------

// The key of a start port: the owner's type (cell type or pin type), number and cell key.
struct StartKey {
  std::uint16_t type = 0;
  std::uint16_t number = 0;
  std::uint16_t cell_key = 0;
};
StartKey start_key(const CellRecord& cell);
StartKey start_key(const PinRecord& pin);

struct ConnectionCursor {
  int entry = -1;  // the current start port, -1 before the first
  StartKey key;
  std::uint16_t net = 0;  // net and side of the start port
  std::uint8_t side = 0;
  int target = -1;  // the current target port
};

// The next entry after cursor.entry whose kind, number and cell key equal the key, or -1;
// stores it in the cursor with its net and side (target := the entry).
int xref_next_by_source(const DeviceModel& device, ConnectionCursor& cursor);
// The next entry after cursor.target on the cursor's net, on another side, with the given
// kind and number, or -1; stores it as the cursor's target.
int xref_next_by_dest(const DeviceModel& device, std::uint16_t kind, std::uint16_t number,
                      ConnectionCursor& cursor);
// As xref_next_by_dest with any number.
int xref_next_by_dest_any(const DeviceModel& device, std::uint16_t kind, ConnectionCursor& cursor);

// The connection queries over the symbols of the absolute file. Every query answers a
// symbol index or -1 (not connected); none fails.
class DeviceQueries {
 public:
  DeviceQueries(const DeviceModel& device, const std::vector<AbsSymbol>& symbols,
                const std::vector<SymbolLink>& links)
      : device_(device), symbols_(symbols), links_(links) {}

  const PinRecord* pin_of(std::size_t symbol) const;
  const CellRecord* cell_of(std::size_t symbol) const;
  // Pin type / cell type of a symbol, -1 without the record.
  int pin_type(std::size_t symbol) const;
  int cell_type(std::size_t symbol) const;

  // The symbol on the port of `kind` on the net of the symbol's own port.
  int find_feedback_node(int symbol, std::uint16_t kind) const;
  // As find_feedback_node, for the second matching port of that kind.
  int find_second_node(int symbol, std::uint16_t kind) const;
  // As find_feedback_node, starting from the symbol's pin record only.
  int find_pin_node(int symbol, std::uint16_t kind) const;
  // As find_feedback_node, preferring the target port whose number is `number`.
  int find_node_by_port(int symbol, std::uint16_t kind, std::uint16_t number) const;

 private:
  enum class Walk { Feedback, Second, Pin, ByPort };
  int walk(int symbol, std::uint16_t kind, Walk how, std::uint16_t number) const;
  bool start_of(std::size_t symbol, Walk how, StartKey& key) const;
  int next_target(ConnectionCursor& cursor, std::uint16_t kind, std::uint16_t number) const;
  int symbol_at_port(int entry, std::size_t asking) const;

  const DeviceModel& device_;
  const std::vector<AbsSymbol>& symbols_;
  const std::vector<SymbolLink>& links_;
};

}  // namespace drom::sim
