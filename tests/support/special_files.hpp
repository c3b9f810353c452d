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

enum class SpecialKind { Device, Fifo, Directory, Socket };

inline const char* special_kind_name(SpecialKind kind) {
  switch (kind) {
    case SpecialKind::Device:
      return "device node";
    case SpecialKind::Fifo:
      return "named pipe";
    case SpecialKind::Directory:
      return "directory";
    case SpecialKind::Socket:
      return "socket";
  }
  return "?";
}

// Makes a file of `kind` at `path`; returns the kind made (a device falls back to a pipe),
// or false through `made` when nothing could be made.
inline SpecialKind make_special_file(const std::filesystem::path& path, SpecialKind kind, bool& made) {
  made = true;
  switch (kind) {
    case SpecialKind::Device:
      if (::mknod(path.c_str(), S_IFCHR | 0666, ::makedev(1, 5)) == 0) return SpecialKind::Device;
      [[fallthrough]];
    case SpecialKind::Fifo:
      made = ::mkfifo(path.c_str(), 0666) == 0;
      return SpecialKind::Fifo;
    case SpecialKind::Directory:
      made = ::mkdir(path.c_str(), 0755) == 0;
      return kind;
    case SpecialKind::Socket: {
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
inline bool is_special_file(const std::filesystem::path& path, SpecialKind kind) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return false;
  switch (kind) {
    case SpecialKind::Device:
      return S_ISCHR(info.st_mode) && info.st_rdev == ::makedev(1, 5);
    case SpecialKind::Fifo:
      return S_ISFIFO(info.st_mode);
    case SpecialKind::Directory:
      return S_ISDIR(info.st_mode);
    case SpecialKind::Socket:
      return S_ISSOCK(info.st_mode);
  }
  return false;
}

inline std::vector<SpecialKind> all_special_kinds() {
  return {SpecialKind::Device, SpecialKind::Fifo, SpecialKind::Directory, SpecialKind::Socket};
}

}  // namespace drom::test_support
