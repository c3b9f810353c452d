#include "compiler/phases/preprocessor/preprocessor_context.hpp"

namespace drom::preprocessor {

std::string fuse_file_bytes(const std::vector<FuseEntry>& fuses) {
  std::string bytes;
  bytes.reserve(fuses.size() * 5);
  for (const FuseEntry& f : fuses) {
    auto n = static_cast<std::uint32_t>(f.fuse);
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>((n >> (8 * i)) & 0xFF);
    bytes += static_cast<char>(f.value);
  }
  return bytes;
}

}  // namespace drom::preprocessor
