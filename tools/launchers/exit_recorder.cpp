#include "tools/launchers/exit_recorder.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/atomic_output.hpp"
#include "platform/process.hpp"

namespace drom::launchers {
namespace {

void append_numbered(std::string& text, const std::vector<std::string>& words) {
  for (std::size_t i = 0; i < words.size(); ++i) {
    text += std::to_string(i);
    text += " '";
    text += words[i];
    text += "'\n";
  }
}

// The regular file at `path`, emptied and open for writing in place: never a new file,
// never through a symbolic link or into a file with a second name, never a device or a
// pipe. -1 when there is none.
int open_emptied(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_nlink != 1 || ::ftruncate(fd, 0) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Writes one of Exitcap's files whole: through a temporary file renamed over it, or, where
// the directory takes no new file, over the file already there, as opening it for writing
// would. A file that cannot be written either way is left empty when it can be emptied,
// so that an earlier run's contents never pass for this run's. A character device or a pipe
// at the name (or a link to one) is written through, as opening it for writing does, and
// never replaced; a directory or anything else that is no regular file is left alone.
void record(const std::string& path, std::string_view bytes) {
  if (!platform::replaceable(path)) {
    if (const platform::FilePtr file = platform::open_written_through(path)) {
      std::fwrite(bytes.data(), 1, bytes.size(), file.get());
      std::fflush(file.get());
    }
    return;
  }
  if (platform::write_file_atomically(path, bytes)) return;
  const int fd = open_emptied(path);
  if (fd < 0) return;
  if (!write_all(fd, bytes)) static_cast<void>(::ftruncate(fd, 0));
  ::close(fd);
}

// Removes an earlier run's status before the program starts, or empties it where it cannot
// be removed, so that a run that records nothing (killed, or unable to write) leaves no
// status that is not its own. Only a regular file or a link goes: never a device node, a
// pipe or a directory.
void forget(const std::string& path) {
  if (!platform::replaceable(path)) return;
  if (::unlink(path.c_str()) == 0 || errno == ENOENT) return;
  const int fd = open_emptied(path);
  if (fd >= 0) ::close(fd);
}

}  // namespace

std::string exitcap_trace(const std::vector<std::string>& own_args,
                          const std::vector<std::string>& child_args) {
  std::string text = "argv\n";
  append_numbered(text, own_args);
  text += "params\n";
  append_numbered(text, child_args);
  return text;
}

std::string status_bytes(std::int32_t status) {
  const auto value = static_cast<std::uint32_t>(status);
  std::string bytes(4, '\0');
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  return bytes;
}

int exitcap_main(int argc, char** argv) {
  if (argc < 3) return 1;
  const std::vector<std::string> own_args(argv, argv + argc);
  // The program path is the child's first word as well as the file started.
  const std::vector<std::string> child_args(argv + 2, argv + argc);
  const std::string& program = child_args.front();

  const std::string status_file = argv[1];
  forget(status_file);
  // A trace that cannot be written is lost; the run goes on.
  record("trace.log", exitcap_trace(own_args, child_args));

  const platform::ProgramResult result = platform::run_program(program, child_args);
  const std::int32_t status = result.started ? result.exit_status : -1;

  record(status_file, status_bytes(status));
  return status;
}

}  // namespace drom::launchers
