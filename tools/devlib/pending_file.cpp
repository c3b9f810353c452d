#include "tools/devlib/pending_file.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/atomic_output.hpp"

namespace drom::devlib {
namespace {

// Records are written in pieces of at most this many bytes.
constexpr std::size_t kWritePiece = 65279;

// The mode a file created with fopen would get: 0666 less the process's umask.
mode_t created_file_mode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

std::unique_ptr<PendingFile> PendingFile::create(const std::string& final_path) {
  std::string temp = final_path + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return nullptr;
  std::unique_ptr<PendingFile> file(new PendingFile(final_path, temp, fd));
  if (::fchmod(fd, created_file_mode()) != 0) return nullptr;  // removed by the destructor
  return file;
}

PendingFile::~PendingFile() {
  if (!committed_) discard();
}

void PendingFile::discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  ::unlink(temp_path_.c_str());
}

bool PendingFile::write(std::span<const std::uint8_t> bytes) {
  if (fd_ < 0) return false;
  while (!bytes.empty()) {
    const ssize_t done = ::write(fd_, bytes.data(), std::min(bytes.size(), kWritePiece));
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    bytes = bytes.subspan(static_cast<std::size_t>(done));
  }
  return true;
}

bool PendingFile::commit() {
  if (fd_ < 0) return false;
  const bool synced = ::fsync(fd_) == 0;
  const bool closed = ::close(fd_) == 0;
  fd_ = -1;
  // Never over a device node, a pipe or a directory at the library's name.
  if (!synced || !closed || !platform::replaceable(final_path_) || std::rename(temp_path_.c_str(), final_path_.c_str()) != 0) {
    discard();
    return false;
  }
  committed_ = true;
  return true;
}

}  // namespace drom::devlib
