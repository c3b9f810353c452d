#pragma once
// The transmission checksum of a JEDEC file: the 16-bit sum, wrapping, of every character
// from STX to ETX, each line end counted as CR LF (13 + 10) as programmers and jedutil
// count it, every other character as its code AND 0x7F. The compiler writes JEDEC files
// with it and the simulator adds test vectors to them.
#include <cstdint>
#include <string_view>

namespace drom::common {

// `sum` with the characters of `text` added; '\n' stands for a whole CR LF line end.
inline std::uint16_t jedec_checksum_add(std::uint16_t sum, std::string_view text) {
  for (const char c : text) {
    const unsigned code = c == '\n' ? 13u + 10u : static_cast<unsigned char>(c) & 0x7Fu;
    sum = static_cast<std::uint16_t>(sum + code);
  }
  return sum;
}

}  // namespace drom::common
