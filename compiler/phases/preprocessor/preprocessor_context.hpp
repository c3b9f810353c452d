#pragma once
// What the two passes of the preprocessor share: the message reporter, access to the
// files a source names, and the FUSE list.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/common/message_reporter.hpp"

namespace drom::preprocessor {

struct FuseEntry {
  std::int32_t fuse;   // fuse number, 0 .. 2**31 - 1
  std::uint8_t value;  // 0 intact, 1 blown
};

// Files a source names ($INCLUDE in pass 1, $include in pass 2). Names are written as
// on any system: '\' or '/' separators, letter case that may differ from the disk.
class SourceFiles {
 public:
  virtual ~SourceFiles() = default;
  // The text of the file `name` (relative names from `base_dir`, "" for the current
  // directory), with CRLF line ends turned into LF; nullopt when it cannot be read.
  // `found` receives the path that was read.
  virtual std::optional<std::string> read(const std::string& name, const std::string& base_dir,
                                          std::string& found) = 0;
};

struct RunContext {
  common::MessageReporter& reporter;  // "dx" messages; set_line() before each report
  SourceFiles& files;
  std::string source_dir;   // directory of the design source ("" for the current one)
  std::string source_path;  // the design source as opened
  std::vector<FuseEntry> fuses;
};

// Pass 1: the design source text into the macro-expansion text; collects ctx.fuses.
std::string run_pass1(RunContext& ctx, std::string_view source_text);

// Pass 2: the macro-expansion text into the first hand-over text.
std::string run_pass2(RunContext& ctx, std::string_view expanded_text);

// The bytes of the fuse file: 5-byte records, fuse number (i32 little-endian) and value.
std::string fuse_file_bytes(const std::vector<FuseEntry>& fuses);

}  // namespace drom::preprocessor
