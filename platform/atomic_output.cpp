#include "platform/atomic_output.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <vector>

namespace drom::platform {
namespace {

// Names tried before giving up: a clash needs another process with the same pid and
// counter, so more than one attempt is rare.
constexpr int kAttempts = 100;

// Links followed before a chain counts as a loop (the system's own limit for a path).
constexpr int kMaxLinks = 40;

std::string candidate_name(const std::string& path) {
  static std::atomic<unsigned> counter{0};
  return path + "." + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".part";
}

bool all_digits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

std::optional<std::string> leftover_temporary_target(const std::string& name) {
  constexpr std::string_view suffix = ".part";
  if (!name.ends_with(suffix)) return std::nullopt;
  const std::string_view stem = std::string_view(name).substr(0, name.size() - suffix.size());
  const std::size_t dash = stem.rfind('-');
  if (dash == std::string_view::npos) return std::nullopt;
  const std::size_t dot = stem.rfind('.', dash);
  if (dot == std::string_view::npos || dot == 0) return std::nullopt;
  const std::string_view pid_text = stem.substr(dot + 1, dash - dot - 1);
  if (!all_digits(pid_text) || !all_digits(stem.substr(dash + 1)) || pid_text.size() > 9) return std::nullopt;
  const long pid = std::stol(std::string(pid_text));
  if (pid <= 0) return std::nullopt;
  // A process that runs (ours, or one we may not signal) may still rename its temporary.
  if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) return std::nullopt;
  return std::string(stem.substr(0, dot));
}

std::optional<ExclusiveFile> create_exclusive(const std::string& path) {
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    std::string name = candidate_name(path);
    // O_EXCL with O_CREAT fails on any existing name, a dangling link included.
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) {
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

int create_new_file(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (fd < 0) return errno;
  ::close(fd);
  return 0;
}

int replace_error(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return 0;
  if (S_ISREG(info.st_mode)) return 0;
  if (S_ISLNK(info.st_mode)) {
    // A link is replaced itself; only one that leads to a regular file or to nothing.
    if (::stat(path.c_str(), &info) != 0) return errno == ENOENT ? 0 : errno;
    if (S_ISREG(info.st_mode)) return 0;
  }
  return S_ISDIR(info.st_mode) ? EISDIR : EACCES;
}

bool replaceable(const std::string& path) { return replace_error(path) == 0; }

bool remove_output(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return errno == ENOENT;
  if (!S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode)) return false;
  return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

FilePtr open_written_through(const std::string& path) {
  // Without waiting on a pipe and without taking a terminal as the controlling one.
  const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !(S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode))) {
    ::close(fd);
    return nullptr;
  }
  // Writes wait as they would on a file opened the usual way.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    ::close(fd);
    return nullptr;
  }
  FilePtr file(::fdopen(fd, "wb"));
  if (!file) ::close(fd);
  return file;
}

FilePtr create_replacing(const std::string& path) {
  if (const int error = replace_error(path); error != 0) {
    errno = error;
    return nullptr;
  }
  std::optional<ExclusiveFile> made = create_exclusive(path);
  if (!made) return nullptr;
  // Checked again at the rename: the name may have changed while the file was made.
  if (const int error = replace_error(path); error != 0) {
    made->file.reset();
    std::remove(made->path.c_str());
    errno = error;
    return nullptr;
  }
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

int AtomicOutput::open_for_save() {
  discard();
  int error = 0;
  std::optional<std::string> target = save_target(path_, error);
  if (!target) return error;
  // The rename would replace a file that the user may not write: refused, as opening it
  // for writing would be.
  struct stat info {};
  const bool existing = ::stat(target->c_str(), &info) == 0;
  if (existing && ::access(target->c_str(), W_OK) != 0) return errno;
  path_ = std::move(*target);
  errno = 0;
  if (!open()) return errno != 0 ? errno : EIO;
  if (existing) ::fchmod(::fileno(file_.get()), info.st_mode & 0777);
  return 0;
}

void AtomicOutput::append(std::string_view bytes) {
  if (file_) std::fwrite(bytes.data(), 1, bytes.size(), file_.get());
}

bool AtomicOutput::flush() { return file_ && std::fflush(file_.get()) == 0 && std::ferror(file_.get()) == 0; }

bool AtomicOutput::write(std::string_view bytes) {
  if (!file_) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file_.get()) == bytes.size();
  return flush() && written;
}

bool AtomicOutput::commit() {
  if (!file_) return false;
  const bool flushed = flush();
  const bool closed = std::fclose(file_.release()) == 0;
  const int refused = replace_error(path_);
  if (refused != 0) errno = refused;
  if (!flushed || !closed || refused != 0 || std::rename(temporary_.c_str(), path_.c_str()) != 0) {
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
  return out.open() && out.write(bytes) && out.commit();
}

std::optional<std::string> save_target(const std::string& path, int& error) {
  std::string current = path;
  for (int hops = 0; hops <= kMaxLinks; ++hops) {
    struct stat info {};
    if (::lstat(current.c_str(), &info) != 0) {
      // No file: a new one is made there (a missing folder fails when it is made).
      error = errno == ENOENT ? 0 : errno;
      if (error != 0) return std::nullopt;
      return current;
    }
    if (S_ISREG(info.st_mode)) {
      error = 0;
      return current;
    }
    if (!S_ISLNK(info.st_mode)) {
      error = S_ISDIR(info.st_mode) ? EISDIR : EACCES;
      return std::nullopt;
    }
    std::vector<char> buffer(PATH_MAX + 1);
    const ssize_t length = ::readlink(current.c_str(), buffer.data(), buffer.size() - 1);
    if (length < 0) {
      error = errno;
      return std::nullopt;
    }
    std::string next(buffer.data(), static_cast<std::size_t>(length));
    // A relative link leads from the folder that holds it.
    const std::size_t slash = current.rfind('/');
    if (!next.empty() && next.front() != '/' && slash != std::string::npos)
      next = current.substr(0, slash + 1) + next;
    current = std::move(next);
  }
  error = ELOOP;
  return std::nullopt;
}

int save_file(const std::string& path, std::string_view bytes) {
  AtomicOutput out(path);
  if (const int error = out.open_for_save(); error != 0) return error;
  errno = 0;
  if (out.write(bytes) && out.commit()) return 0;
  return errno != 0 ? errno : EIO;
}

}  // namespace drom::platform
