#pragma once
// A design group as the driver holds it, for the tests of the table-driven device
// families: the record (with bytes the record helper does not describe), the device,
// the pin index and the family chosen by the device name.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "compiler/phases/output/output_driver.hpp"
#include "compiler/phases/output/tests/fuse_map_test_support.hpp"

namespace drom::output::fuse_test {

// A whole group as the driver holds it: record, device, pin index, family.
class FamilyRuleTest : public ListBoxMessagesTest {
 protected:
  void load(const DeviceDesc& desc, const std::string& name,
            const std::vector<std::pair<int, std::size_t>>& patches = {}) {
    common::DeviceRecord record = build_record(desc);
    // Bytes the record helper does not describe: (cell, byte offset) set to 1.
    std::vector<std::uint8_t> bytes = record.bytes();
    for (const auto& [cell, offset] : patches) {
      const std::size_t at = std::size_t{record.section_offset(static_cast<int>(common::DlSection::Cell))} +
                             static_cast<std::size_t>(cell) * kCellSize + offset;
      bytes.at(at) = 1;
    }
    ctx->record = std::make_unique<common::DeviceRecord>(std::move(bytes));
    ctx->device = std::make_unique<OutputDevice>(*ctx->record);
    ctx->design.device_name = name;
    ctx->family = device_family(name);
    build_pin_index(ctx->index, ctx->design, *ctx->device, messages);
  }
  FuseMapBuilder& build(const OutputRun* run = nullptr) {
    FuseMapSettings settings;
    settings.family = ctx->family;
    settings.arch_kind = ctx->device->arch_kind();
    settings.device_name = ctx->design.device_name;
    if (run != nullptr) settings.family_tables = run->family_tables;
    ctx->fuse_map.emplace(ctx->design, *ctx->device, ctx->index, nullptr, messages, settings);
    ctx->fuse_map->build();
    return *ctx->fuse_map;
  }
  std::string fuses(std::uint64_t first, std::size_t count) const {
    std::string out;
    for (std::size_t i = 0; i < count; ++i) out += ctx->fuse_map->fuses().test(first + i) ? '1' : '0';
    return out;
  }
  bool fuse(std::uint64_t f) const { return ctx->fuse_map->fuses().test(f); }

  std::unique_ptr<GroupContext> ctx = std::make_unique<GroupContext>();
};

// `count` rows of the single literal `variable` (true form).
inline std::vector<Row> single_rows(int count, int variable) {
  return std::vector<Row>(count, Row{{variable, true}});
}

// A row of `width` fuses: "1" everywhere but the given positions.
inline std::string row_of(std::size_t width, const std::vector<std::pair<std::size_t, char>>& at) {
  std::string row(width, '1');
  for (const auto& [position, value] : at) row[position] = value;
  return row;
}

}  // namespace drom::output::fuse_test
