#pragma once
// A commented dump of a device record, field by field, for review.
#include <cstdint>
#include <string>
#include <vector>

namespace drom::devices {

std::string dump_record(const std::string& name, const std::vector<std::uint8_t>& record);

}  // namespace drom::devices
