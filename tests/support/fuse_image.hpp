#pragma once
// Test support: the binary fuse image `jedutil -convert` writes: the fuse count as a 32-bit
// big-endian number, then the fuses, eight to a byte, fuse 0 the lowest bit of the first.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace drom::test_support {

// The fuses of a `jedutil -convert` image; none when the file is not one.
inline std::optional<std::vector<bool>> read_fuse_image(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() < 4) return std::nullopt;
  std::uint32_t count = 0;
  for (int i = 0; i < 4; ++i)
    count = count << 8 | static_cast<unsigned char>(bytes[static_cast<std::size_t>(i)]);
  if (bytes.size() != 4 + (count + 7) / 8) return std::nullopt;
  std::vector<bool> fuses(count);
  for (std::uint32_t f = 0; f < count; ++f)
    fuses[f] = ((static_cast<unsigned char>(bytes[4 + f / 8]) >> (f % 8)) & 1) != 0;
  return fuses;
}

}  // namespace drom::test_support
