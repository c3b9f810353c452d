#pragma once
// Output files appear whole or not at all, and never through a link. The bytes go to a new
// temporary file beside the target, created exclusively under a name of this process's
// own (so neither another run nor a user's file of that name is ever taken over), and the
// temporary is renamed over the target only when every byte is written. The rename
// replaces a symbolic link at the target instead of writing through it, and when anything
// fails the temporary goes and an earlier file of the target's name stays as it was.
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "compiler/common/run_files.hpp"

namespace drom::common {

// Creates a new empty file at `path` + a suffix of this process's own, exclusively (never
// an existing name, never through a link), with the usual permissions (0666 less the
// umask). The name is returned with the stream open for writing; none when no such file
// can be made in that directory.
struct ExclusiveFile {
  std::string path;
  FilePtr file;
};
std::optional<ExclusiveFile> create_exclusive(const std::string& path);

// For a file that grows while a run goes on and is read as it grows (a listing): a new
// empty file made as create_exclusive makes one and renamed over `path` at once, so it
// replaces whatever was there (a link included, never written through) and every later
// write goes to this run's own file. The stream is open for writing; null when the file
// cannot be made or put in place (nothing is left behind then).
FilePtr create_replacing(const std::string& path);

// Opens the regular file at `path` for appending, or creates it exclusively when there is
// none: never through a symbolic link, never a file that has another hard link, never a
// device or a pipe. Null otherwise.
FilePtr open_for_append(const std::string& path);

class AtomicOutput {
 public:
  explicit AtomicOutput(std::string path) : path_(std::move(path)) {}
  ~AtomicOutput() { discard(); }
  AtomicOutput(const AtomicOutput&) = delete;
  AtomicOutput& operator=(const AtomicOutput&) = delete;

  bool open();  // false when the temporary cannot be created
  bool is_open() const { return file_ != nullptr; }
  std::FILE* stream() const { return file_.get(); }
  void append(std::string_view bytes);  // buffered; errors show at the next flush or commit
  bool flush();                         // false on any error so far
  bool write(std::string_view bytes);   // append and flush
  bool commit();                        // closes and renames; false on any error (the temporary goes)
  void discard();                       // removes the temporary; the target is untouched
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::string temporary_;
  FilePtr file_;
};

// Writes `bytes` to `path` through an AtomicOutput; false when it cannot be written, leaving
// no temporary behind and an earlier file of that name untouched.
bool write_file_atomically(const std::string& path, std::string_view bytes);

}  // namespace drom::common
