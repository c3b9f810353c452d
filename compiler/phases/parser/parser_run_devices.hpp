#pragma once
// The target devices of a parse: one per group, loaded at the group's first need (the
// DEVICE header item, a NODE declaration, a state machine, or the end of the parse) and
// shared between groups that name the same device. Failures are the parser's fatal
// messages; the device's facts and the few queries the statements ask are answered here.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "compiler/common/device_library.hpp"
#include "compiler/phases/parser/parser_actors.hpp"
#include "compiler/phases/parser/parser_messages.hpp"
#include "compiler/phases/parser/symbol_table.hpp"

namespace drom::parser {

// One loaded device: its directory entry (copied into the DB header), its record, and the
// facts the statements read (pin count, architecture kind, cells).
class LoadedDevice {
 public:
  LoadedDevice(common::DirectoryEntry entry, common::DeviceRecord record);

  const common::DirectoryEntry& entry() const { return entry_; }
  const common::DeviceRecord& record() const { return record_; }
  const DeviceFacts& facts() const { return facts_; }
  // Nodes and buried cells of the device (the count the mapping phase sizes its maps by).
  int node_count() const { return node_count_; }
  std::string name() const { return entry_.name(); }

  // Extension code of an extension name: 0 for an empty name, a name beginning with a
  // blank or a device of kind 9; otherwise the code of the lower-cased name in the
  // device's extension list, or -1.
  int extension_code(std::string_view ext) const;
  // The name of an extension code; "d" when the list has none and na8; none for code 0.
  std::optional<std::string> extension_name(int code, bool na8) const;
  // Index of the first cell of the pin (low 8 bits) with the extension code as its type:
  // 0 for pin 0 or a device of kind 9; -1 when none (0 with na8).
  int cell_index(std::uint16_t pin, int code, bool na8) const;
  // Polarity byte of a cell, or none for an index outside the cell list.
  std::optional<std::uint8_t> cell_polarity(int index) const;
  // Register-select level 0-5 supported: 0 always; 1-4 with the extension "d", "t", "j"
  // or "s"; 5 with both "d" and "t".
  bool supports_register_level(int level) const;

 private:
  // Whether the device's extension list names `name`, whatever the architecture (the
  // lookups of a virtual device answer 0 for every name, but its list is complete).
  bool has_extension(std::string_view name) const;

  common::DirectoryEntry entry_;
  common::DeviceRecord record_;
  DeviceFacts facts_;
  int node_count_ = 0;
};

// The device of every group of a parse.
class GroupDevices : public DeviceProvider {
 public:
  // `library_path` is na[2]; `command_line_device` is na[4] ("&": none given).
  GroupDevices(std::string library_path, std::string command_line_device, ParserMessages& messages);

  // The group's device name: the group's own (na[4] or its DEVICE item, as the
  // statements set it), else na[4], else "unknown".
  std::string device_name(const Group& group) const;

  // The group's device, loaded at the first call ("unknown": fatal 38; library and
  // device failures: fatal 1, 4, 5, 6). A group whose device was loaded for an earlier
  // group shares that record. Sets na8 for devices of architecture kind 8 or 9.
  const LoadedDevice& require(Group& group);
  const DeviceFacts& device_of(Group& group) override { return require(group).facts(); }
  // The group's device when loaded, else null.
  const LoadedDevice* loaded(const Group& group) const;

  // na[8] of the phase: "1" once a device of architecture kind 8 or 9 was loaded.
  bool na8() const { return na8_; }

 private:
  std::shared_ptr<const LoadedDevice> load(const std::string& name);

  std::string library_path_;
  std::string command_line_device_;
  ParserMessages& messages_;
  std::map<int, std::shared_ptr<const LoadedDevice>> by_group_;  // by group id
  std::map<std::string, std::shared_ptr<const LoadedDevice>> by_name_;
  bool na8_ = false;
};

}  // namespace drom::parser
