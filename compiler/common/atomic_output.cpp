/*
 * Creates files under temporary names and renames them into place. create_exclusive makes the
 * temporary both for create_replacing, which renames at once, and for AtomicOutput, which renames
 * in commit after flushing and closing. In an AtomicOutput, file_ is set by open and emptied by
 * commit or discard, and the methods between test it. open_for_append works on the target itself.
 */
#include "compiler/common/atomic_output.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace drom::common {
namespace {

// Names tried before giving up: a clash needs another process with the same pid and
// counter, so more than one attempt is rare.
constexpr int kAttempts = 100;

// The counter sets calls within one process apart: "a.lst" in process 71 gives "a.lst.71-0.part",
// then "a.lst.71-1.part".
std::string candidate_name(const std::string& path) {
  static std::atomic<unsigned> counter{0};
  return path + "." + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".part";
}

}  // namespace

std::optional<ExclusiveFile> create_exclusive(const std::string& path) {
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    std::string name = candidate_name(path);
    // O_EXCL with O_CREAT fails on any existing name, a dangling link included.
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) {
      // Only a taken name leads to another try, with the next counter value; any other error ends
      // the search.
      if (errno == EEXIST) continue;
      return std::nullopt;
    }
    FilePtr file(::fdopen(fd, "wb"));
    if (!file) {
      ::close(fd);
      std::remove(name.c_str());
      return std::nullopt;
    }
    return ExclusiveFile{std::move(name), std::move(file)};
  }
  return std::nullopt;
}

FilePtr create_replacing(const std::string& path) {
  std::optional<ExclusiveFile> made = create_exclusive(path);
  if (!made) return nullptr;
  if (std::rename(made->path.c_str(), path.c_str()) != 0) {
    made->file.reset();
    std::remove(made->path.c_str());
    return nullptr;
  }
  return std::move(made->file);
}

FilePtr open_for_append(const std::string& path) {
  // Without waiting on a pipe; a new file only where no name is (a dangling link is one).
  constexpr int kFlags = O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  int fd = ::open(path.c_str(), kFlags);
  if (fd < 0 && errno == ENOENT) fd = ::open(path.c_str(), kFlags | O_CREAT | O_EXCL, 0666);
  if (fd < 0) return nullptr;
  struct stat info {};
  // Asked of the open descriptor, not the path, so the answer holds for the very file the stream
  // will write, even if the name changes meanwhile.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_nlink != 1) {
    ::close(fd);
    return nullptr;
  }
  FilePtr file(::fdopen(fd, "ab"));
  if (!file) ::close(fd);
  return file;
}

bool AtomicOutput::open() {
  discard();
  std::optional<ExclusiveFile> made = create_exclusive(path_);
  if (!made) return false;
  temporary_ = std::move(made->path);
  file_ = std::move(made->file);
  return true;
}

void AtomicOutput::append(std::string_view bytes) {
  if (file_) std::fwrite(bytes.data(), 1, bytes.size(), file_.get());
}

// The stream's error mark stays set, so a failed append shows here even when fflush itself
// succeeds.
bool AtomicOutput::flush() { return file_ && std::fflush(file_.get()) == 0 && std::ferror(file_.get()) == 0; }

bool AtomicOutput::write(std::string_view bytes) {
  if (!file_) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file_.get()) == bytes.size();
  return flush() && written;
}

bool AtomicOutput::commit() {
  if (!file_) return false;
  const bool flushed = flush();
  // release() empties file_, so the stream is closed once and a later discard() finds nothing to
  // remove.
  const bool closed = std::fclose(file_.release()) == 0;
  if (!flushed || !closed || std::rename(temporary_.c_str(), path_.c_str()) != 0) {
    std::remove(temporary_.c_str());
    temporary_.clear();
    return false;
  }
  temporary_.clear();
  return true;
}

void AtomicOutput::discard() {
  if (!file_) return;
  file_.reset();
  std::remove(temporary_.c_str());
  temporary_.clear();
}

bool write_file_atomically(const std::string& path, std::string_view bytes) {
  AtomicOutput out(path);
  // When open or write fails, the destructor of `out` removes any temporary; commit removes its
  // own.
  return out.open() && out.write(bytes) && out.commit();
}

}  // namespace drom::common
