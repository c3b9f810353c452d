#pragma once
// A file written beside its final place: a temporary file in the same directory that
// replaces the final file only when commit() succeeds. Dropped without a commit (a
// fatal error, a write error), it is removed and the final file stays as it was.
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace drom::devlib {

class PendingFile {
 public:
  // Null when the temporary file cannot be created.
  static std::unique_ptr<PendingFile> create(const std::string& final_path);
  ~PendingFile();
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  // Appends the bytes; false on a write error.
  bool write(std::span<const std::uint8_t> bytes);
  // Flushes to disk, closes and renames over the final path; false on any failure, and
  // then the temporary file is removed.
  bool commit();

  const std::string& temp_path() const { return temp_path_; }

 private:
  PendingFile(std::string final_path, std::string temp_path, int fd)
      : final_path_(std::move(final_path)), temp_path_(std::move(temp_path)), fd_(fd) {}
  void discard();

  std::string final_path_;
  std::string temp_path_;
  int fd_ = -1;
  bool committed_ = false;
};

}  // namespace drom::devlib
