#pragma once
// Test support: files of other kinds than regular files, made in a test's own scratch
// folder (never the machine's own /dev), to check that a save leaves them alone. A device
// node takes the numbers of the zero device; where mknod is not allowed (not root, or a
// container without the right) a named pipe stands in for it.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace drom::test_support {

enum class NonRegularKind { Device, Fifo, Directory, Socket };

inline const char* non_regular_kind_name(NonRegularKind kind) {
  switch (kind) {
    case NonRegularKind::Device:
      return "device node";
    case NonRegularKind::Fifo:
      return "named pipe";
    case NonRegularKind::Directory:
      return "directory";
    case NonRegularKind::Socket:
      return "socket";
  }
  return "?";
}

// Makes a file of `kind` at `path`; returns the kind made (a device falls back to a pipe),
// or false through `made` when nothing could be made.
inline NonRegularKind make_non_regular_file(const std::filesystem::path& path, NonRegularKind kind, bool& made) {
  made = true;
  switch (kind) {
    case NonRegularKind::Device:
      if (::mknod(path.c_str(), S_IFCHR | 0666, ::makedev(1, 5)) == 0) return NonRegularKind::Device;
      [[fallthrough]];
    case NonRegularKind::Fifo:
      made = ::mkfifo(path.c_str(), 0666) == 0;
      return NonRegularKind::Fifo;
    case NonRegularKind::Directory:
      made = ::mkdir(path.c_str(), 0755) == 0;
      return kind;
    case NonRegularKind::Socket: {
      // A bound socket leaves its node in the folder once the descriptor is closed.
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      const std::string name = path.string();
      if (name.size() >= sizeof address.sun_path) {
        made = false;
        return kind;
      }
      std::memcpy(address.sun_path, name.c_str(), name.size() + 1);
      const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
      made = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
      if (fd >= 0) ::close(fd);
      return kind;
    }
  }
  made = false;
  return kind;
}

// Whether `path` (not followed) is still a file of `kind`.
inline bool is_non_regular_file(const std::filesystem::path& path, NonRegularKind kind) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return false;
  switch (kind) {
    case NonRegularKind::Device:
      return S_ISCHR(info.st_mode) && info.st_rdev == ::makedev(1, 5);
    case NonRegularKind::Fifo:
      return S_ISFIFO(info.st_mode);
    case NonRegularKind::Directory:
      return S_ISDIR(info.st_mode);
    case NonRegularKind::Socket:
      return S_ISSOCK(info.st_mode);
  }
  return false;
}

inline std::vector<NonRegularKind> all_non_regular_kinds() {
  return {NonRegularKind::Device, NonRegularKind::Fifo, NonRegularKind::Directory, NonRegularKind::Socket};
}

}  // namespace drom::test_support
