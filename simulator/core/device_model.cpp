/*
 * Loads a device's record from the library, decodes its sections into plain vectors, and answers
 * which symbol another symbol is connected to. Symbols of the compiled file are first tied to pin
 * and cell records by index. A query then turns a symbol's record into a start key, finds a
 * cross-reference entry with that key, looks for an entry of the wanted kind on the other side of
 * the same net, and maps that entry back to a symbol. A ConnectionCursor carries the position
 * between these steps, so the source search must come before the target search.
 */
#include "simulator/core/device_model.hpp"

#include <algorithm>
#include <new>
#include <stdexcept>
#include <utility>

#include "simulator/core/sim_messages.hpp"

namespace drom::sim {
namespace {

using common::DlSection;

constexpr std::size_t kAliasNameField = 20;

PinRecord decode_pin(const common::ByteView& e) { return PinRecord{e.u16(0), e.u16(2), e.u8(4), e.u8(5)}; }

// Offsets are byte positions within one section entry; the bytes between the listed fields are not
// decoded.
CellRecord decode_cell(const common::ByteView& e) {
  CellRecord c;
  c.cell_key = e.u16(0);
  c.number = e.u16(2);
  c.type = e.u8(4);
  c.polarity = e.u8(5);
  c.enable_polarity = e.u8(6);
  c.fault_base = e.u32(10);
  c.fault_step = e.u8(27);
  c.shared_node = e.u8(37);
  return c;
}

}  // namespace

DeviceModel::DeviceModel(common::DeviceRecord record, std::string name)
    : record_(std::move(record)), name_(std::move(name)) {
  // Tested before any section is read, since everything below relies on the record's layout.
  if (!record_.well_formed())
    throw std::invalid_argument("device record of " + name_ + " is not well formed");
  const common::ByteView info = record_.info();
  std::copy(info.bytes().begin(), info.bytes().end(), info_.begin());

  // Entries are kept in section order without gaps, because symbols and cursors refer to them by
  // index.
  const common::Section pins = record_.section(DlSection::Pin);
  for (std::size_t i = 0; i < pins.count(); ++i) pins_.push_back(decode_pin(pins.entry(i)));
  const common::Section cells = record_.section(DlSection::Cell);
  for (std::size_t i = 0; i < cells.count(); ++i) cells_.push_back(decode_cell(cells.entry(i)));
  const common::Section xrefs = record_.section(DlSection::Xref);
  for (std::size_t i = 0; i < xrefs.count(); ++i) xrefs_.push_back(common::decode_xref(xrefs.entry(i)));
  const common::Section aliases = record_.section(DlSection::Variant);
  for (std::size_t i = 0; i < aliases.count(); ++i)
    aliases_.push_back(aliases.entry(i).text(0, kAliasNameField));
}

// The first match wins when several cells share type and key; -1 when there is none.
int DeviceModel::find_cell(std::uint8_t type, std::uint16_t cell_key) const {
  for (std::size_t i = 0; i < cells_.size(); ++i) {
    if (cells_[i].type == type && cells_[i].cell_key == cell_key) return static_cast<int>(i);
  }
  return -1;
}

DeviceModel dl_load_device(std::uint16_t interface, const std::string& library_path,
                           const std::string& device_name, FatalSink& messages) {
  common::DeviceLibrary library(common::kDlInterface);
  // The failing cases have no break and rely on raise_fatal not returning.
  switch (library.open(interface, library_path)) {
    case common::DlOpenResult::Opened:
      break;
    case common::DlOpenResult::CannotOpen:
      raise_fatal(messages, kCouldNotOpen, library_path);
    case common::DlOpenResult::HeaderUnreadable:
    case common::DlOpenResult::BadMagic:
      raise_fatal(messages, kBadLibraryFile, library_path);
    case common::DlOpenResult::WrongInterface:
      raise_fatal(messages, kInvalidLibraryInterface);
    default:
      raise_fatal(messages, kInternalLibraryOpen, "module DBPROC");
  }
  if (!library.find_device(device_name)) raise_fatal(messages, kDeviceNotInLibrary, device_name);
  // The outcome is only noted here and judged after the library is closed; running out of memory
  // is reported at once with its own message.
  bool loaded = false;
  try {
    loaded = library.load_record();
  } catch (const std::bad_alloc&) {
    raise_fatal(messages, kOutOfMemory, "device library processing");
  }
  common::DeviceRecord record = library.take_record();
  library.close();
  // A record that was found but cannot be used is reported as a bad library under the device's
  // name, unlike a device that is absent. The same form test in the DeviceModel constructor would
  // throw instead of giving a numbered message.
  if (!loaded || record.empty() || !record.well_formed()) raise_fatal(messages, kBadLibraryFile, device_name);
  return DeviceModel(std::move(record), device_name);
}

DeviceModel dl_load_device(const std::string& library_path, const std::string& device_name,
                           FatalSink& messages) {
  return dl_load_device(common::kDlInterface, library_path, device_name, messages);
}

std::vector<SymbolLink> link_symbols(const DeviceModel& device, const AbsFile& file, FatalSink& messages,
                                     IndexCheck check) {
  // An index names a record when it lies inside its section; -1 is "none".
  auto bind = [&](std::int16_t index, std::size_t count) {
    // With 4 records, indices 0 to 3 bind. Index 4 or -2 ends the run under Strict and otherwise
    // becomes -1, as if the symbol had no record.
    if (index >= 0 && static_cast<std::size_t>(index) < count) return static_cast<int>(index);
    if (index != -1 && check == IndexCheck::Strict) raise_fatal(messages, kInvalidFileFormat, file.path);
    return -1;
  };
  // Runs parallel to file.symbols: entry i belongs to symbol i, and DeviceQueries looks links up
  // by symbol index.
  std::vector<SymbolLink> links;
  links.reserve(file.symbols.size());
  for (const AbsSymbol& s : file.symbols)
    links.push_back({bind(s.pin_index, device.pins().size()), bind(s.cell_index, device.cells().size())});
  return links;
}

// ---- connection walks --------------------------------------------------------------------

StartKey start_key(const CellRecord& cell) { return StartKey{cell.type, cell.number, cell.cell_key}; }
// Pins and cells give the same kind of key, so the walk need not know which record it started
// from.
StartKey start_key(const PinRecord& pin) { return StartKey{pin.type, pin.number, pin.cell_key}; }

// Moves to the next entry matching all three parts of the key, and leaves the cursor alone when
// there is none. Repeated calls therefore step through the start ports of one record.
int xref_next_by_source(const DeviceModel& device, ConnectionCursor& cursor) {
  const auto& xrefs = device.xrefs();
  for (std::size_t i = static_cast<std::size_t>(std::max(cursor.entry + 1, 0)); i < xrefs.size(); ++i) {
    const common::DlXref& x = xrefs[i];
    if (x.kind == cursor.key.type && x.pin == cursor.key.number && x.cid == cursor.key.cell_key) {
      cursor.entry = static_cast<int>(i);
      // The target search resumes after cursor.target, so this makes it begin just behind the
      // source entry; entries before the source are not considered.
      cursor.target = cursor.entry;
      cursor.net = x.net;
      cursor.side = x.side;
      return cursor.entry;
    }
  }
  return -1;
}

namespace {

// Finds the next entry on the cursor's net but on the opposite side; a null number accepts any
// port. If the source is entry 4 on side 0, an entry 5 on the same net and side is passed over,
// and an entry 6 on side 1 of the right kind becomes the target. The next call then starts at 7. A
// failed search leaves the cursor unchanged.
int next_dest(const DeviceModel& device, std::uint16_t kind, const std::uint16_t* number,
              ConnectionCursor& cursor) {
  const auto& xrefs = device.xrefs();
  for (std::size_t i = static_cast<std::size_t>(std::max(cursor.target + 1, 0)); i < xrefs.size(); ++i) {
    const common::DlXref& x = xrefs[i];
    if (x.net == cursor.net && x.side != cursor.side && x.kind == kind &&
        (number == nullptr || x.pin == *number)) {
      cursor.target = static_cast<int>(i);
      return cursor.target;
    }
  }
  return -1;
}

// Kinds whose walk tries the port after a target that names no symbol once more.
bool retries(std::uint16_t kind, bool pin_walk) {
  if (pin_walk) return kind == 58;
  return kind == 15 || kind == 29 || kind == 30 || kind == 39;
}

}  // namespace

int xref_next_by_dest(const DeviceModel& device, std::uint16_t kind, std::uint16_t number,
                      ConnectionCursor& cursor) {
  return next_dest(device, kind, &number, cursor);
}

int xref_next_by_dest_any(const DeviceModel& device, std::uint16_t kind, ConnectionCursor& cursor) {
  return next_dest(device, kind, nullptr, cursor);
}

// Null covers a symbol past the links as well as one whose link is -1.
const PinRecord* DeviceQueries::pin_of(std::size_t symbol) const {
  if (symbol >= links_.size()) return nullptr;
  const int i = links_[symbol].pin_record;
  return i >= 0 && static_cast<std::size_t>(i) < device_.pins().size()
             ? &device_.pins()[static_cast<std::size_t>(i)]
             : nullptr;
}

const CellRecord* DeviceQueries::cell_of(std::size_t symbol) const {
  if (symbol >= links_.size()) return nullptr;
  const int i = links_[symbol].cell_record;
  return i >= 0 && static_cast<std::size_t>(i) < device_.cells().size()
             ? &device_.cells()[static_cast<std::size_t>(i)]
             : nullptr;
}

// Record types are single bytes, so -1 cannot be mistaken for a real type.
int DeviceQueries::pin_type(std::size_t symbol) const {
  const PinRecord* pin = pin_of(symbol);
  return pin != nullptr ? pin->type : -1;
}

int DeviceQueries::cell_type(std::size_t symbol) const {
  const CellRecord* cell = cell_of(symbol);
  return cell != nullptr ? cell->type : -1;
}

bool DeviceQueries::start_of(std::size_t symbol, Walk how, StartKey& key) const {
  const PinRecord* pin = pin_of(symbol);
  const CellRecord* cell = cell_of(symbol);
  if (how == Walk::Pin) {
    if (pin == nullptr) return false;
    key = start_key(*pin);
    return true;
  }
  // From here at least one record exists, which keeps both dereferences below valid: the pin is
  // used when its type says so or when there is no cell.
  if (pin == nullptr && cell == nullptr) return false;
  // Input registers and the registers of the I/O cell are described by their pin record.
  const int type = pin_type(symbol);
  const bool pin_first =
      type == 23 || type == 24 || type == 51 || type == 52 || (how == Walk::ByPort && type == 53);
  key = (pin_first || cell == nullptr) ? start_key(*pin) : start_key(*cell);
  return true;
}

// The target port after cursor.target: the first with `number`, else the first of any.
int DeviceQueries::next_target(ConnectionCursor& cursor, std::uint16_t kind, std::uint16_t number) const {
  // The numbered search covers all later entries before any other port is accepted. With targets
  // at 10 (number 3) and 12 (number 5) and 5 wanted, the result is 12; a second call resumes at
  // 13, so 10 is never returned.
  ConnectionCursor preferred = cursor;
  if (xref_next_by_dest(device_, kind, number, preferred) >= 0) {
    cursor = preferred;
    return cursor.target;
  }
  return xref_next_by_dest_any(device_, kind, cursor);
}

int DeviceQueries::symbol_at_port(int entry, std::size_t asking) const {
  const common::DlXref& x = device_.xrefs().at(static_cast<std::size_t>(entry));
  for (std::size_t s = 0; s < symbols_.size() && s < links_.size(); ++s) {
    // The asking symbol may match the port itself and must not be given as its own partner.
    if (s == asking) continue;
    // With the flag at 1 the entry's pin is compared with the symbol's pin number, and the symbol
    // must have some record; otherwise type, number and key must all equal those of its cell. The
    // first symbol in table order wins.
    if (x.pin_flag == 1) {
      if ((pin_of(s) != nullptr || cell_of(s) != nullptr) && symbols_[s].pin == x.pin)
        return static_cast<int>(s);
    } else if (const CellRecord* cell = cell_of(s)) {
      if (cell->type == x.kind && cell->number == x.pin && cell->cell_key == x.cid)
        return static_cast<int>(s);
    }
  }
  return -1;
}

// Follows the start ports in order until one has a target of the wanted kind, then returns the
// symbol at that target, or -1.
int DeviceQueries::walk(int symbol, std::uint16_t kind, Walk how, std::uint16_t number) const {
  if (symbol < 0 || static_cast<std::size_t>(symbol) >= symbols_.size()) return -1;
  const auto asking = static_cast<std::size_t>(symbol);
  ConnectionCursor cursor;
  if (!start_of(asking, how, cursor.key)) return -1;
  // Except for ByPort, the preferred target port is the one with the start record's own number.
  const std::uint16_t wanted = how == Walk::ByPort ? number : cursor.key.number;
  while (xref_next_by_source(device_, cursor) >= 0) {
    int target = next_target(cursor, kind, wanted);
    // Second drops the first target and takes the one after it; if there is only one, the walk
    // goes on to the next start port.
    if (target >= 0 && how == Walk::Second) target = next_target(cursor, kind, wanted);
    if (target < 0) continue;  // no such port on this net: the next start port
    int found = symbol_at_port(target, asking);
    // The call to next_target moves the cursor, so cursor.target below is already the following
    // port. This is tried once, and only for the kinds in retries.
    if (found < 0 && retries(kind, how == Walk::Pin) && next_target(cursor, kind, wanted) >= 0)
      found = symbol_at_port(cursor.target, asking);
    // Returned even when it is -1: once a start port has led to a target, later start ports are
    // not tried.
    return found;
  }
  return -1;
}

// The 0 passed here and in the next two queries is not used, as walk reads its number only for
// ByPort.
int DeviceQueries::find_feedback_node(int symbol, std::uint16_t kind) const {
  return walk(symbol, kind, Walk::Feedback, 0);
}

int DeviceQueries::find_second_node(int symbol, std::uint16_t kind) const {
  return walk(symbol, kind, Walk::Second, 0);
}

// Starts from the pin record alone, so a symbol that has only a cell gives -1.
int DeviceQueries::find_pin_node(int symbol, std::uint16_t kind) const {
  return walk(symbol, kind, Walk::Pin, 0);
}

// The number is a preference, not a condition: if no later port on the net has it, the next port
// of the right kind is taken.
int DeviceQueries::find_node_by_port(int symbol, std::uint16_t kind, std::uint16_t number) const {
  return walk(symbol, kind, Walk::ByPort, number);
}

}  // namespace drom::sim
