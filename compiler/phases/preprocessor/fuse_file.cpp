/*
 * Packs the fuse entries into one byte string, a record for each in list order; an empty list
 * gives an empty string.
 */
#include "compiler/phases/preprocessor/preprocessor_context.hpp"

#include "compiler/common/fuse_file.hpp"

namespace drom::preprocessor {

std::string fuse_file_bytes(const std::vector<FuseEntry>& fuses) {
  std::string bytes;
  bytes.reserve(fuses.size() * common::kFuseRecordSize);
  for (const FuseEntry& f : fuses)
    common::append_fuse_record(bytes, {static_cast<std::uint32_t>(f.fuse), f.value});
  return bytes;
}

}  // namespace drom::preprocessor
