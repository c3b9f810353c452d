// Opening and closing the kit's files, and the console stream's log files.
#include "fitters/kit/core/files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <streambuf>

#include "fitters/kit/core/messages.hpp"
#include "platform/atomic_output.hpp"
#include "platform/regular_file.hpp"

namespace drom::fitkit {
namespace {

enum class OpenKind { Read, Write, Append, Invalid };

// "r", "w" or "a", with at most a "b" after it (text and binary are the same here).
OpenKind KindOfMode(std::string_view mode) {
  // "r" and "rb" pass; "r+", "rbx" and an empty mode do not.
  if (mode.empty() || (mode.size() == 2 && mode[1] != 'b') || mode.size() > 2) return OpenKind::Invalid;
  switch (mode[0]) {
    case 'r':
      return OpenKind::Read;
    case 'w':
      return OpenKind::Write;
    case 'a':
      return OpenKind::Append;
    default:
      return OpenKind::Invalid;
  }
}

std::unique_ptr<KitFile> OpenKitFile(const std::string& name, OpenKind kind) {
  auto opened = std::make_unique<KitFile>();
  opened->name = name;
  switch (kind) {
    case OpenKind::Read:
      opened->file = platform::open_regular_file(name);
      break;
    case OpenKind::Append:
      opened->file = platform::open_for_append(name);
      break;
    case OpenKind::Write:
      opened->output = std::make_unique<platform::AtomicOutput>(name);
      if (!opened->output->open()) return nullptr;
      return opened;
    case OpenKind::Invalid:
      return nullptr;
  }
  return opened->file ? std::move(opened) : nullptr;
}

// Closes the file (an output is put in place whole); 0, or -1 after the close message.
int CloseKitFile(KitRun& run, KitFile& file) {
  // The console stream writes to the C stream closed below, so it has to go first.
  file.console.reset();
  // Cleared so that the message cannot show an error number left by an earlier call.
  errno = 0;
  bool closed = true;
  if (file.output) {
    closed = file.output->commit();
  } else if (file.file) {
    // release() gives up ownership before fclose, so the stream is closed once and the result of
    // closing can still be seen.
    closed = std::fclose(file.file.release()) == 0;
  }
  if (closed) return 0;
  MsgPrint(run, "\nCan not Close File [-1/" + std::to_string(errno) + "]!\n");
  return -1;
}

// Writes straight to the C stream of a log file, which buffers on its own.
class FileStreamBuf : public std::streambuf {
 public:
  // No put area is ever set, so single characters arrive through overflow and blocks through
  // xsputn, and nothing is held back in this class.
  explicit FileStreamBuf(std::FILE* file) : file_(file) {}

 protected:
  int_type overflow(int_type ch) override {
    // An eof argument carries no character to write; not_eof reports success, since returning eof
    // would mean failure.
    if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
    return std::fputc(ch, file_) == EOF ? traits_type::eof() : ch;
  }
  std::streamsize xsputn(const char* text, std::streamsize count) override {
    return static_cast<std::streamsize>(std::fwrite(text, 1, static_cast<std::size_t>(count), file_));
  }
  int sync() override { return std::fflush(file_) == 0 ? 0 : -1; }

 private:
  std::FILE* file_;
};

class FileOstream : public std::ostream {
 public:
  // The base is constructed before buffer_, so it starts without a buffer and gets one here; rdbuf
  // also clears the bad state that the null buffer set.
  explicit FileOstream(std::FILE* file) : std::ostream(nullptr), buffer_(file) { rdbuf(&buffer_); }

 private:
  FileStreamBuf buffer_;
};

// Whether the file can be written, without emptying it: an existing regular file opened for
// writing as it is, or a new empty file made where no name is (never through a link).
bool CanWrite(const char* name) {
  // Without O_TRUNC an existing file keeps its contents, and O_NONBLOCK keeps the open from
  // waiting on a pipe that has no reader.
  const int fd = ::open(name, O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return errno == ENOENT && platform::create_new_file(name) == 0;
  struct stat status {};
  // Asks the open descriptor, not the name, so the answer is about the very file that was opened.
  const bool regular = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
  ::close(fd);
  return regular;
}

}  // namespace

KitFile* FileOpenTry(KitRun& run, const std::string& name, std::string_view mode) {
  std::unique_ptr<KitFile> opened = OpenKitFile(name, KindOfMode(mode));
  if (!opened) return nullptr;
  // The list owns the file. The pointer returned stays good while the list grows, because the
  // KitFile itself does not move, and ends with FileClose.
  run.open_files.push_back(std::move(opened));
  return run.open_files.back().get();
}

KitFile* FileOpen(KitRun& run, const std::string& name, std::string_view mode) {
  KitFile* opened = FileOpenTry(run, name, mode);
  if (opened == nullptr) {
    MsgPrintCode(run, 26, name);
    KitAbort(run, kit_error::kFileOpen);
  }
  return opened;
}

std::unique_ptr<KitFile> FileOpenRead(const char* name) {
  return name == nullptr ? nullptr : OpenKitFile(name, OpenKind::Read);
}

std::unique_ptr<KitFile> FileOpenWrite(const char* name) {
  return name == nullptr ? nullptr : OpenKitFile(name, OpenKind::Write);
}

int FileClose(KitRun& run, KitFile* file) {
  auto at = std::find_if(run.open_files.begin(), run.open_files.end(),
                         [file](const std::unique_ptr<KitFile>& open) { return open.get() == file; });
  // The pointer is only compared with the list's entries, not followed, so one that is not listed
  // gives -1.
  if (file == nullptr || at == run.open_files.end()) return -1;
  // Moved out before the erase, which would otherwise destroy the file unclosed; it is off the
  // list even when closing fails.
  std::unique_ptr<KitFile> closing = std::move(*at);
  run.open_files.erase(at);
  return CloseKitFile(run, *closing);
}

int FileClose(KitRun& run, std::unique_ptr<KitFile> file) { return file ? CloseKitFile(run, *file) : -1; }

int FileExists(const char* name, const char* mode) {
  if (name == nullptr || mode == nullptr) return 0;
  const std::string_view m(mode);
  // The file opened for the test is closed again at once. Only the bare letters count here, so
  // "rb" gives 0.
  if (m == "r" || m == "R") return platform::open_regular_file(name) ? 1 : 0;
  if (m == "w" || m == "W") return CanWrite(name) ? 1 : 0;
  return 0;
}

void FileDelete(const char* name) {
  if (FileExists(name, "r") != 0) platform::remove_output(name);
}

std::optional<std::string> FileGetEnv(const char* name) {
  const char* value = name == nullptr ? nullptr : std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

void MsgPushLogFile(KitRun& run, const std::string& path) {
  // Opened before the stack is touched: a failure ends the command with the console still as it
  // was.
  KitFile* log = FileOpen(run, path, "a");
  log->console = std::make_unique<FileOstream>(log->stream());
  run.console_stack.push_back(run.console);
  run.console = log->console.get();
}

void MsgPopLogFile(KitRun& run) {
  if (run.console_stack.empty()) return;
  std::ostream* current = run.console;
  // The saved stream is put back before the log is closed, so run.console never points at a
  // destroyed stream and a close message does not go to the log being closed.
  run.console = run.console_stack.back();
  run.console_stack.pop_back();
  for (const std::unique_ptr<KitFile>& open : run.open_files) {
    // The stack holds streams, not files, so the log file is found by the console stream it owns.
    if (open->console.get() == current) {
      FileClose(run, open.get());
      // The loop must end here, because FileClose has just erased an element of the list being
      // walked.
      return;
    }
  }
}

}  // namespace drom::fitkit
