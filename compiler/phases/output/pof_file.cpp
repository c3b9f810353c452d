/*
 * Builds a programming object file from a fuse map and puts it on disk. write_pof collects the
 * run's values and hands them to pof_bytes, which appends one tagged packet after another to a
 * single string. The fuse packets are filled by two helpers that reorder the map's fuses into
 * bytes, one for product terms and one for configuration. The checksum is taken over the string
 * built so far, so its packet has to be appended last.
 */
#include "compiler/phases/output/pof_file.hpp"

#include <cstdio>

#include "compiler/common/byte_codec.hpp"
#include "compiler/common/file_names.hpp"
#include "compiler/phases/output/output_file.hpp"
#include "compiler/phases/output/output_writers.hpp"

namespace drom::output {
namespace {

constexpr std::size_t kMacrocellFuses = 1440;
constexpr std::size_t kRowFuses = 144;
constexpr std::size_t kTermRows = 10;
constexpr std::size_t kGroups = 4;
constexpr std::size_t kPacketRows = kTermRows * kGroups;  // 40
// The 32 macrocells of 1440 fuses end exactly here.
constexpr std::size_t kConfigFirst = 46080;
// Follows the 640 configuration fuses, 46080 to 46719, that the two config_bytes calls cover.
constexpr std::size_t kLastFuses = 46720;
constexpr std::size_t kMaxHeaderText = 256;

// Macrocell order inside a group, the group starts and the bit of each macrocell.
constexpr std::array<std::size_t, 32> kMacrocellOrder = {1,  0,  2,  3,  7,  6,  4,  5,  12, 13, 15,
                                                         14, 10, 11, 9,  8,  25, 24, 26, 27, 31, 30,
                                                         28, 29, 20, 21, 23, 22, 18, 19, 17, 16};
// The last two groups are swapped: group 2 takes its macrocells from position 24 of the order
// table and group 3 from position 16.
constexpr std::array<std::size_t, kGroups> kGroupStart = {0, 8, 24, 16};
constexpr std::array<std::uint8_t, 8> kBitMask = {0x40, 0x80, 0x20, 0x10, 0x01, 0x02, 0x08, 0x04};

constexpr std::array<const char*, kHeaderTextCount> kLabels = {"Name",     "Partno",  "Revision", "Date",
                                                               "Designer", "Company", "Assembly", "Location"};

bool fuse(const FuseMap& fuses, std::size_t index) { return index < fuses.count() && fuses.test(index); }

void packet(std::string& out, std::uint16_t tag, const std::string& data) {
  // The length counts the data alone, not the six bytes of tag and length.
  common::append_u16(out, tag);
  common::append_u32(out, static_cast<std::uint32_t>(data.size()));
  out += data;
}

// An array packet (tag 7): six u16 fields, then rows x columns data bytes.
std::string array_packet(std::array<std::uint16_t, 6> fields, const std::string& data) {
  std::string out;
  for (std::uint16_t f : fields) common::append_u16(out, f);
  return out + data;
}

// Product-term bytes of columns [first, last): row (r, g) holds eight macrocells' fuses.
std::string term_bytes(const FuseMap& fuses, std::size_t first, std::size_t last) {
  std::string data;
  data.reserve(kPacketRows * (last - first));
  // The bytes run by row, then group, then column, giving 40 bytes for each column asked for.
  for (std::size_t r = 0; r < kTermRows; ++r) {
    for (std::size_t g = 0; g < kGroups; ++g) {
      for (std::size_t c = first; c < last; ++c) {
        std::uint8_t byte = 0;
        for (std::size_t i = 0; i < kBitMask.size(); ++i) {
          // With r = 2, g = 1, c = 5 and i = 0 the cell is kMacrocellOrder[8] = 12, the fuse is 12
          // * 1440 + 2 * 144 + 5 = 17573, and it sets bit 0x40.
          const std::size_t cell = kMacrocellOrder[kGroupStart[g] + i];
          if (fuse(fuses, cell * kMacrocellFuses + r * kRowFuses + c)) byte |= kBitMask[i];
        }
        data += static_cast<char>(byte);
      }
    }
  }
  return data;
}

// Configuration bytes from base fuse `base`: bit b of row (r, g) is fuse base + 2r + 20g + 80b.
std::string config_bytes(const FuseMap& fuses, std::size_t base) {
  // The row step of two fuses leaves every other fuse to the call with base + 1. From 46080, r =
  // 1, g = 2 and b = 3 read fuse 46080 + 2 + 40 + 240 = 46362.
  std::string data;
  for (std::size_t r = 0; r < kTermRows; ++r) {
    for (std::size_t g = 0; g < kGroups; ++g) {
      std::uint8_t byte = 0;
      for (std::size_t b = 0; b < 8; ++b)
        if (fuse(fuses, base + 2 * r + 20 * g + 80 * b)) byte |= static_cast<std::uint8_t>(1u << b);
      data += static_cast<char>(byte);
    }
  }
  return data;
}

std::string header_text(const std::array<std::string, kHeaderTextCount>& texts) {
  std::string text;
  for (std::size_t i = 0; i < kHeaderTextCount; ++i) {
    char label[16];
    std::snprintf(label, sizeof label, "%-12s", kLabels[i]);
    const std::string item = label + texts[i] + " | ";
    // An item that would bring the text to 256 characters or more is left out whole, and a shorter
    // one after it may still fit. With the closing NUL the packet data stays within 256 bytes.
    if (text.size() + item.size() < kMaxHeaderText) text += item;
  }
  return text;
}

}  // namespace

void PofCrc::byte(std::uint8_t value) {
  for (int bit = 0; bit < 8; ++bit) {
    // The low register bit has to be read before the shift drops it.
    const unsigned x = ((value >> bit) & 1u) ^ (reg_ & 1u);
    reg_ = static_cast<std::uint16_t>(reg_ >> 1);
    if (x != 0) reg_ ^= 0x8408;
  }
}

std::string pof_bytes(const FuseMap& fuses, const PofInput& input) {
  std::string out("POF", 4);  // with its NUL
  common::append_u16(out, 0);
  common::append_u16(out, 1);
  common::append_u32(out, 12);

  // Line ends are dropped so that the closing NUL follows the time directly.
  std::string created = input.created;
  while (!created.empty() && (created.back() == '\n' || created.back() == '\r')) created.pop_back();
  packet(out, 1, "Created by DROM(WM) 5.0a on " + created + std::string(1, '\0'));
  // The length of 8 takes in the literal's NUL.
  packet(out, 2, std::string("EPM5032", 8));
  packet(out, 3, header_text(input.texts) + std::string(1, '\0'));
  std::string security;
  common::append_u16(security, input.security ? 1 : 0);
  packet(out, 5, security);
  // The third and fourth fields are the rows and bytes per row, and must match the data: 40 * 128
  // bytes plus the 12 bytes of fields make a packet length of 5132.
  packet(out, 7, array_packet({0, 0, 40, 128, 255, 0}, term_bytes(fuses, 0, 128)));
  packet(out, 7, array_packet({0, 160, 40, 8, 255, 0}, term_bytes(fuses, 128, 136)));
  packet(out, 7, array_packet({0, 173, 40, 1, 255, 0}, config_bytes(fuses, kConfigFirst)));
  packet(out, 7, array_packet({0, 176, 40, 8, 255, 0}, term_bytes(fuses, 136, 144)));
  packet(out, 7, array_packet({0, 189, 40, 1, 255, 0}, config_bytes(fuses, kConfigFirst + 1)));
  // Fuses 46720 to 46723 go into bits 0 to 3, and the upper four bits stay 0.
  std::uint8_t last = 0;
  for (std::size_t i = 0; i < 4; ++i)
    if (fuse(fuses, kLastFuses + i)) last |= static_cast<std::uint8_t>(1u << i);
  packet(out, 7, array_packet({40, 255, 1, 1, 15, 0}, std::string(1, static_cast<char>(last))));
  packet(out, 7, array_packet({255, 254, 1, 1, 255, 0}, std::string(1, '\xFF')));

  PofCrc crc;
  // Taken before the tag and length of the checksum packet are added, so those are not covered.
  crc.bytes(out);
  std::string value;
  common::append_u16(value, crc.value());
  packet(out, 8, value);
  return out;
}

void write_pof(OutputRun& run, GroupContext& group) {
  const FuseMap& fuses = group_fuse_map(run, group);
  PofInput input;
  input.created = run.created;
  input.texts = group.design.texts;
  input.security = run.options.has(kFlagSecurity);
  const std::string bytes = pof_bytes(fuses, input);
  const std::string path = common::make_out_name(common::dir_part(run.source), run.source, ".pof");
  if (!write_text_file(path, bytes)) run.messages.fatal(kCouldNotOpen, path);
}

}  // namespace drom::output
