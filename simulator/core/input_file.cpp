/*
 * Opens a regular file and serves its bytes through one sliding window. A lookup outside the
 * window goes to load, which moves the window and refills it from the descriptor. The object owns
 * that descriptor, so a move hands it over and leaves -1 behind, and it is closed once.
 */
#include "simulator/core/input_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "compiler/common/regular_file.hpp"

namespace drom::sim {

std::optional<std::string> read_input_file(const std::string& path) {
  return common::read_regular_file(path);
}

std::optional<InputText> InputText::open_file(const std::string& path) {
  // O_NONBLOCK keeps the open of a pipe without a writer from waiting, so fstat gets to refuse it.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  struct stat status {};
  if (fd < 0) return std::nullopt;
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  InputText text;
  text.fd_ = fd;
  text.size_ = static_cast<std::size_t>(status.st_size);
  return text;
}

InputText::InputText(InputText&& other) noexcept
    : fd_(other.fd_), window_(std::move(other.window_)), base_(other.base_), size_(other.size_) {
  other.fd_ = -1;
}

InputText& InputText::operator=(InputText&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    window_ = std::move(other.window_);
    base_ = other.base_;
    size_ = other.size_;
    other.fd_ = -1;
  }
  return *this;
}

InputText::~InputText() {
  if (fd_ >= 0) ::close(fd_);
}

int InputText::load(std::size_t pos) {
  if (fd_ < 0 || pos >= size_) return -1;
  // For pos 70000 the window starts at 69744, so stepping back up to 256 bytes needs no new read.
  base_ = pos > kBehind ? pos - kBehind : 0;
  window_.resize(std::min(kWindow, size_ - base_));
  std::size_t got = 0;
  while (got < window_.size()) {
    const ssize_t n = ::pread(fd_, window_.data() + got, window_.size() - got, static_cast<off_t>(base_ + got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  // If the file has shrunk since it was opened, the unread tail is cut off and a position there
  // gives -1.
  window_.resize(got);
  return pos - base_ < window_.size() ? static_cast<unsigned char>(window_[pos - base_]) : -1;
}

}  // namespace drom::sim
