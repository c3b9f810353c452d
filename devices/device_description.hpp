#pragma once
// A device description (YAML text) turned into the bytes of a device record.
#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace drom::devices {

inline constexpr std::size_t kSectionCount = 13;
inline constexpr std::size_t kSectionTableSize = 260;
inline constexpr std::size_t kInfoSize = 152;

struct DeviceImage {
  std::string name;        // directory name, lower case
  std::uint8_t flags = 1;  // directory flags; bit 0: in use
  std::vector<std::uint8_t> info = std::vector<std::uint8_t>(kInfoSize, 0);
  // Entries of sections 4 to 12, each of its section's entry size.
  std::array<std::vector<std::vector<std::uint8_t>>, kSectionCount> sections;
};

// A fault in a description: where it is and what is wrong.
class DescriptionError : public std::runtime_error {
 public:
  DescriptionError(int line, const std::string& what) : std::runtime_error(what), line_(line) {}
  int line() const { return line_; }  // 1-based; 0 when unknown

 private:
  int line_;
};

DeviceImage parse_device_description(std::string_view text);

// The record: the table of 13 section descriptors, the information block at 260, then
// the entries of sections 4 to 12 in section order.
std::vector<std::uint8_t> build_record(const DeviceImage& device);

}  // namespace drom::devices
