#pragma once
// Input files are read only when they are regular files, reached directly or through a
// link. A directory, a device such as /dev/zero, a pipe or a socket is refused as a file
// that cannot be opened: nothing is read without bound, nothing waits for a writer, and
// no read fails half-way without its caller knowing.
#include <optional>
#include <string>

#include "platform/export.hpp"
#include "platform/file_ptr.hpp"

namespace drom::platform {

// The whole file's bytes; none when `path` is not a regular file or cannot be opened or
// read. The file is opened without waiting, so a named pipe is refused, never waited on.
DROM_PLATFORM_API std::optional<std::string> read_regular_file(const std::string& path);

// The file opened for reading, for a caller that reads it as a stream; null when `path` is
// not a regular file or cannot be opened (a named pipe is refused, never waited on).
DROM_PLATFORM_API FilePtr open_regular_file(const std::string& path);

}  // namespace drom::platform
