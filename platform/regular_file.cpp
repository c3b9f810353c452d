/*
 * Opens a path first and checks the open descriptor afterwards, so the check and the reads concern
 * the same file even if the name is changed in between. One caller gets the bytes, the other a
 * stdio stream.
 */
#include "platform/regular_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace drom::platform {
namespace {

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// A descriptor open for reading on the regular file at `path` (without waiting on a pipe),
// with its status; -1 for anything else.
int open_regular(const std::string& path, struct stat& status) {
  // O_NONBLOCK makes opening a pipe with no writer return at once, so fstat can refuse it.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return -1;
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

std::optional<std::string> read_regular_file(const std::string& path) {
  struct stat status {};
  const Descriptor file(open_regular(path, status));
  if (file.get() < 0) return std::nullopt;
  std::string bytes;
  // Only a hint: the loop runs until read gives 0, whatever the size was.
  bytes.reserve(static_cast<std::size_t>(status.st_size));
  char chunk[65536];
  for (;;) {
    const ssize_t got = ::read(file.get(), chunk, sizeof chunk);
    if (got == 0) return bytes;
    if (got < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    bytes.append(chunk, static_cast<std::size_t>(got));
  }
}

FilePtr open_regular_file(const std::string& path) {
  struct stat status {};
  const int fd = open_regular(path, status);
  if (fd < 0) return nullptr;
  FilePtr file(::fdopen(fd, "rb"));
  // fdopen takes over the descriptor only when it succeeds.
  if (!file) ::close(fd);
  return file;
}

}  // namespace drom::platform
