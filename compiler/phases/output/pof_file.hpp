#pragma once
// The programming object file of the "max5" devices (family E), written instead of a
// JEDEC file: a 12-byte file header, then twelve packets (a u16 tag, a u32 data length
// and the data, little-endian), the last one holding a CRC-16/X-25 of every byte before
// it. The fuse map is read as 32 macrocells of 10 product-term rows of 144 columns
// (1440 fuses each), then configuration fuses from 46080 and four fuses from 46720.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "compiler/phases/output/design_data.hpp"
#include "compiler/phases/output/fuse_map.hpp"

namespace drom::output {

// The CRC register of one file: reflected polynomial 0x8408, started at 0xFFFF, fed least
// significant bit first; the value written is its complement.
class PofCrc {
 public:
  void byte(std::uint8_t value);
  void bytes(std::string_view data) {
    for (char c : data) byte(static_cast<std::uint8_t>(c));
  }
  std::uint16_t reg() const { return reg_; }
  std::uint16_t value() const { return static_cast<std::uint16_t>(~reg_); }

 private:
  std::uint16_t reg_ = 0xFFFF;
};

struct PofInput {
  std::string created;  // the run's creation time, 24 characters (a line end is dropped)
  std::array<std::string, kHeaderTextCount> texts;
  bool security = false;  // option g
};

// The whole file. A fuse beyond the map reads as intact (0).
std::string pof_bytes(const FuseMap& fuses, const PofInput& input);

}  // namespace drom::output
