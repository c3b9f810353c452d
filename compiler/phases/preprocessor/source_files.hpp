#pragma once
// Source files on disk, as sources written on any system name them.
#include <optional>
#include <string>

#include "compiler/phases/preprocessor/preprocessor_context.hpp"

namespace drom::preprocessor {

// The path of an existing file for `path`: '\' taken as '/', and each part of the path
// matched without regard to letter case when it does not exist as written. Empty
// when there is no such file.
std::string resolve_path(const std::string& path);

// Whole text of a regular file (a link to one is followed) with CRLF line ends turned
// into LF; nullopt when it cannot be read or is not a regular file (a directory, a
// device, a pipe).
std::optional<std::string> read_text_file(const std::string& path);

class DiskFiles : public SourceFiles {
 public:
  std::optional<std::string> read(const std::string& name, const std::string& base_dir,
                                  std::string& found) override;
};

}  // namespace drom::preprocessor
