#pragma once
// The fuse file: the FUSE statements of a source, which the preprocessor writes and the
// output generator applies to the fuse map. One 5-byte record a statement: the fuse
// number (u32), then its value (u8). The reader leaves a short record at the end unread.
#include <cstddef>
#include <cstdint>
#include <string>

#include "compiler/common/byte_codec.hpp"

namespace drom::common {

inline constexpr std::size_t kFuseRecordSize = 5;

struct FuseRecord {
  std::uint32_t fuse = 0;
  std::uint8_t value = 0;
};

inline void append_fuse_record(std::string& out, const FuseRecord& record) {
  append_u32(out, record.fuse);
  append_u8(out, record.value);
}

// The record at `offset`.
inline FuseRecord decode_fuse_record(const ByteReader& in, std::size_t offset) {
  return FuseRecord{in.u32(offset), in.u8(offset + 4)};
}

}  // namespace drom::common
