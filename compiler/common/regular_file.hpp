#pragma once
// The files a program reads are read only when they are regular files, reached directly
// or through a link. A directory, a device such as /dev/zero, a pipe or a socket is
// refused as a file that cannot be opened: nothing is read without bound, nothing waits
// for a writer (the file is opened without waiting), and no read fails without its
// message or with an exception.
#include <optional>
#include <string>

namespace drom::common {

// The whole regular file at `path`, byte for byte; none when it is not a regular file or
// cannot be opened or read.
std::optional<std::string> read_regular_file(const std::string& path);

}  // namespace drom::common
