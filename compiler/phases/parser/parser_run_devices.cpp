/*
 * Finds the library device for each symbol group and answers questions about its extensions, cells
 * and registers. A group's first request settles the device name, loads the record from the
 * library unless another group already did, and remembers it by group and by name. The lookups
 * then scan the lists of the record held in memory, while a few facts are worked out once at
 * construction. Any failure to get a device is fatal, so a returned device is complete.
 */
#include "compiler/phases/parser/parser_run_devices.hpp"

#include <algorithm>
#include <cctype>
#include <new>
#include <stdexcept>

namespace drom::parser {
namespace {

// Offsets count from the start of an entry or of the information block. An extension's name fills
// bytes 0 to 19 and its code is byte 20; a cell's pin is the 16-bit value at 2, followed by one
// byte each at 4 and 5.
constexpr std::size_t kExtensionNameField = 20;
constexpr std::size_t kExtensionCodeAt = 20;
constexpr std::size_t kCellPinAt = 2;
constexpr std::size_t kCellTypeAt = 4;
constexpr std::size_t kCellPolAt = 5;
constexpr std::size_t kInfoNodesAt = 12;      // u16, then three u8 counts at 14, 15, 16
constexpr std::size_t kInfoNextStateAt = 51;  // u8 codes at 51, 52, count at 53
constexpr std::size_t kInfoSyncOutAt = 54;    // u8 codes at 54, 55, count at 56
constexpr int kArchNoLookups = 9;
// Like the other internal numbers it lies beyond the message texts, so it prints with text 0.
constexpr int kInternalLibraryResult = 1005;

std::string lower(std::string_view text) {
  std::string out(text);
  // The cast to unsigned char is needed because tolower is undefined for negative values, which a
  // plain char above 127 can have.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

DeviceFacts facts_of(const common::DeviceRecord& record) {
  DeviceFacts facts;
  const common::ByteView info = record.info();
  facts.pin_count = info.u8(common::info_field::kPinCount);
  facts.arch_kind = info.u8(common::info_field::kArchKind);
  const common::Section cells = record.section(common::DlSection::Cell);
  for (std::size_t i = 0; i < cells.count(); ++i) {
    const common::ByteView cell = cells.entry(i);
    facts.cells.push_back({cell.u16(kCellPinAt), cell.u8(kCellTypeAt)});
  }
  // The registers of a plain SEQUENCE: codes at 51, 52 (count at 53) and 54, 55 (count at
  // 56); the name of a code is that of the first extension entry with it.
  const common::Section extensions = record.section(common::DlSection::Extension);
  // When no entry has the code the name is empty, but the register is still listed with its code.
  const auto name_of = [&extensions](std::uint8_t code) {
    for (std::size_t i = 0; i < extensions.count(); ++i) {
      const common::ByteView entry = extensions.entry(i);
      if (entry.u8(kExtensionCodeAt) == code) return entry.text(0, kExtensionNameField);
    }
    return std::string();
  };
  const auto registers = [&](std::size_t codes_at, std::vector<DeviceFacts::Register>& out) {
    // Only two code bytes stand before the count, so a count of 5 is cut to 2; a third step would
    // read the count byte itself as a code.
    const int count = std::min<int>(info.u8(codes_at + 2), 2);
    for (int i = 0; i < count; ++i) {
      const std::uint8_t code = info.u8(codes_at + static_cast<std::size_t>(i));
      out.push_back({code, name_of(code)});
    }
  };
  registers(kInfoNextStateAt, facts.next_state);
  registers(kInfoSyncOutAt, facts.sync_out);
  return facts;
}

// Adds a 16-bit count at 12 and the bytes at 14, 15 and 16: 24, 2, 1 and 0 give 27.
int node_count_of(const common::DeviceRecord& record) {
  const common::ByteView info = record.info();
  return info.u16(kInfoNodesAt) + info.u8(kInfoNodesAt + 2) + info.u8(kInfoNodesAt + 3) +
         info.u8(kInfoNodesAt + 4);
}

}  // namespace

// The facts and the node count are read from record_, as the parameter has been moved from by
// then. Members are initialized in the order the class declares them, so record_ has to be
// declared ahead of both.
LoadedDevice::LoadedDevice(common::DirectoryEntry entry, common::DeviceRecord record)
    : entry_(entry),
      record_(std::move(record)),
      facts_(facts_of(record_)),
      node_count_(node_count_of(record_)) {}

// Returns 0 when there is nothing to look up (no extension, a leading blank, or the architecture
// kind without lookups) and -1 when the device lacks the extension. Only the wanted name is
// lowered, so entries match only if the library holds them in lower case.
int LoadedDevice::extension_code(std::string_view ext) const {
  if (ext.empty() || ext.front() == ' ' || facts_.arch_kind == kArchNoLookups) return 0;
  const std::string wanted = lower(ext);
  const common::Section list = record_.section(common::DlSection::Extension);
  for (std::size_t i = 0; i < list.count(); ++i) {
    const common::ByteView entry = list.entry(i);
    if (entry.text(0, kExtensionNameField) == wanted) return entry.u8(kExtensionCodeAt);
  }
  return -1;
}

std::optional<std::string> LoadedDevice::extension_name(int code, bool na8) const {
  if (code == 0) return std::nullopt;
  const common::Section list = record_.section(common::DlSection::Extension);
  for (std::size_t i = 0; i < list.count(); ++i) {
    const common::ByteView entry = list.entry(i);
    if (entry.u8(kExtensionCodeAt) == code) return entry.text(0, kExtensionNameField);
  }
  // With na8 set, an unknown code is named "d" instead of having no name; code 0 has none either
  // way.
  if (na8) return std::string("d");
  return std::nullopt;
}

// Pin and code must both match, and the first such cell wins. A 0 can mean the first cell, no pin,
// the architecture kind without lookups, or a miss with na8 set; -1 is a miss without it.
int LoadedDevice::cell_index(std::uint16_t pin, int code, bool na8) const {
  // The whole pin number is compared: pin 258 is not pin 2.
  if (pin == 0 || facts_.arch_kind == kArchNoLookups) return 0;
  const common::Section cells = record_.section(common::DlSection::Cell);
  for (std::size_t i = 0; i < cells.count(); ++i) {
    const common::ByteView cell = cells.entry(i);
    if (cell.u16(kCellPinAt) == pin && cell.u8(kCellTypeAt) == code) return static_cast<int>(i);
  }
  return na8 ? 0 : -1;
}

std::optional<std::uint8_t> LoadedDevice::cell_polarity(int index) const {
  const common::Section cells = record_.section(common::DlSection::Cell);
  // This also takes the -1 of a failed cell_index, which gives no polarity.
  if (index < 0 || static_cast<std::size_t>(index) >= cells.count()) return std::nullopt;
  return cells.entry(static_cast<std::size_t>(index)).u8(kCellPolAt);
}

bool LoadedDevice::has_extension(std::string_view name) const {
  const std::string wanted = lower(name);
  const common::Section list = record_.section(common::DlSection::Extension);
  for (std::size_t i = 0; i < list.count(); ++i)
    if (list.entry(i).text(0, kExtensionNameField) == wanted) return true;
  return false;
}

bool LoadedDevice::supports_register_level(int level) const {
  switch (level) {
    case 0:
      return true;
    case 1:
      return has_extension("d");
    case 2:
      return has_extension("t");
    case 3:
      return has_extension("j");
    case 4:
      return has_extension("s");
    case 5:
      // Level 5 needs both extensions, while levels 1 to 4 need one each and level 0 none.
      return has_extension("d") && has_extension("t");
    default:
      return false;
  }
}

GroupDevices::GroupDevices(std::string library_path, std::string command_line_device,
                           ParserMessages& messages)
    : library_path_(std::move(library_path)),
      command_line_device_(std::move(command_line_device)),
      messages_(messages) {}

// The group's own device goes before the one from the command line. With neither, the result is
// "unknown", which require() turns into fatal 38.
std::string GroupDevices::device_name(const Group& group) const {
  if (!group.device.empty()) return group.device;
  return command_line_device_ != "&" ? command_line_device_ : std::string("unknown");
}

// Null until require() has run for the group; the maps keep ownership of the device.
const LoadedDevice* GroupDevices::loaded(const Group& group) const {
  const auto found = by_group_.find(group.id);
  return found != by_group_.end() ? found->second.get() : nullptr;
}

const LoadedDevice& GroupDevices::require(Group& group) {
  if (const LoadedDevice* device = loaded(group)) return *device;
  const std::string name = device_name(group);
  if (name == "unknown") messages_.fatal(kNoTargetDevice);
  std::shared_ptr<const LoadedDevice> device;
  // Groups that name the same device share one record, so the library is read once for it.
  if (const auto shared = by_name_.find(name); shared != by_name_.end()) {
    device = shared->second;
  } else {
    device = load(name);
    by_name_[name] = device;
  }
  by_group_[group.id] = device;
  group.loaded_device = name;
  // The flag is only ever set here, so one such device affects the lookups of every group that are
  // given na8().
  if (device->facts().sets_na8()) na8_ = true;
  return *device;
}

std::shared_ptr<const LoadedDevice> GroupDevices::load(const std::string& name) {
  common::DeviceLibrary library(common::kDlInterface);
  // fatal() does not return, so no failing case runs on into the next one.
  switch (library.open(common::kDlInterface, library_path_)) {
    case common::DlOpenResult::Opened:
      break;
    case common::DlOpenResult::CannotOpen:
      messages_.fatal(kCouldNotOpen, library_path_);
    case common::DlOpenResult::HeaderUnreadable:
    case common::DlOpenResult::BadMagic:
      messages_.fatal(kBadLibraryFile, library_path_);
    case common::DlOpenResult::WrongInterface:
      messages_.fatal(kInvalidLibraryInterface);
    default:
      messages_.fatal(kInternalLibraryResult);
  }
  if (!library.find_device(name)) messages_.fatal(kDeviceNotInLibrary, name);
  bool loaded = false;
  try {
    loaded = library.load_record();
  } catch (const std::bad_alloc&) {
    messages_.fatal(kOutOfMemory, "device library processing");
  }
  if (!loaded) messages_.fatal(kBadLibraryFile, name);
  const common::DirectoryEntry entry = library.found();
  // The record is moved out before the library closes, and the new device then owns it.
  common::DeviceRecord record = library.take_record();
  library.close();
  // The constructor reads the record's fields, and a read that reports out of range ends as a bad
  // library file.
  try {
    return std::make_shared<const LoadedDevice>(entry, std::move(record));
  } catch (const std::out_of_range&) {
    // load_record accepts only records whose information block lies inside them.
    messages_.fatal(kBadLibraryFile, name);
  }
}

}  // namespace drom::parser
