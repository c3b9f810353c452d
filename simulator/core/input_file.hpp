#pragma once
// The files a run reads (the absolute file, the test program, the JEDEC file the vectors
// go into) are read only when they are regular files, reached directly or through a
// link. A directory, a device such as /dev/zero, a pipe or a socket is refused as a file
// that cannot be opened: nothing is read without bound, nothing waits for a writer, and
// no read fails without its message.
#include <sys/stat.h>

#include <optional>
#include <string>

namespace drom::sim {

// Whether `path` names a regular file (links followed).
inline bool names_regular_file(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// The whole file; none when it is not a regular file or cannot be opened or read.
std::optional<std::string> read_input_file(const std::string& path);

}  // namespace drom::sim
