#pragma once
// The files a run reads (the absolute file, the test program, the JEDEC file the vectors
// go into) are read only when they are regular files, reached directly or through a
// link. A directory, a device such as /dev/zero, a pipe or a socket is refused as a file
// that cannot be opened: nothing is read without bound, nothing waits for a writer, and
// no read fails without its message.
#include <sys/stat.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/regular_file.hpp"

namespace drom::sim {

// Whether `path` names a regular file (links followed).
inline bool names_regular_file(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// The whole file; none when it is not a regular file or cannot be opened or read.
inline std::optional<std::string> read_input_file(const std::string& path) {
  return platform::read_regular_file(path);
}

// The characters of one input of the simulation input reader: a text in memory, or a
// regular file read a window at a time, so that a test program of a million vectors is
// never held whole; a position read again (loops, macros) is read from the file again.
class InputText {
 public:
  InputText() = default;
  explicit InputText(std::string text) : window_(std::move(text)), size_(window_.size()) {}
  // The regular file at `path` (its size as it is now); none when it is not one or
  // cannot be opened.
  static std::optional<InputText> open_file(const std::string& path);
  InputText(InputText&& other) noexcept;
  InputText& operator=(InputText&& other) noexcept;
  InputText(const InputText&) = delete;
  InputText& operator=(const InputText&) = delete;
  ~InputText();

  std::size_t size() const { return size_; }
  // The byte at `pos` (below size()); -1 when the file can no longer be read there.
  int at(std::size_t pos) {
    const std::size_t offset = pos - base_;  // wraps for a position before the window
    if (offset < window_.size()) return static_cast<unsigned char>(window_[offset]);
    return load(pos);
  }
  // The characters from `pos` to the end of the window that holds it (read when `pos` is
  // outside the window); empty when the file can no longer be read there.
  std::string_view from(std::size_t pos) {
    if (at(pos) < 0) return {};
    return std::string_view(window_).substr(pos - base_);
  }

 private:
  static constexpr std::size_t kWindow = 1 << 16;
  static constexpr std::size_t kBehind = 256;  // kept before the position read (a character put back)

  int load(std::size_t pos);

  int fd_ = -1;  // -1: the whole text is the window
  std::string window_;
  std::size_t base_ = 0;  // the input position of window_[0]
  std::size_t size_ = 0;
};

}  // namespace drom::sim
