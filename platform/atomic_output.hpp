#pragma once
// Files appear whole or not at all. The bytes go to a new temporary file beside the target,
// created exclusively under a name of this process's own (so neither another run nor a
// user's file of that name is ever taken over), and the temporary is renamed over the
// target only when every byte is written; when anything fails the temporary goes and an
// earlier file of the target's name stays as it was.
//
// Two kinds of file are saved this way. A program's outputs (listings, fuse maps, reports)
// are never written through a link: the rename replaces a symbolic link at the target. A
// user's own file (a document, the settings, an option or macro file) is saved where the
// user keeps it: a symbolic link leads to its target, which is replaced whole while the link
// stays, and only a regular file or no file at all is ever replaced (never a device node, a
// pipe, a socket or a directory: the machine's own files stay out of reach whatever a link
// points at).
//
// Whatever the run's privileges, a rename goes only over no file, a regular file or a
// symbolic link that leads to a regular file or to nothing: a device node, a pipe, a socket
// or a directory at an output's name is never replaced (nor removed), and the save fails.
#include <optional>
#include <string>
#include <string_view>

#include "platform/export.hpp"
#include "platform/file_ptr.hpp"

namespace drom::platform {

// Creates a new empty file at `path` + a suffix of this process's own, exclusively (never
// an existing name, never through a link), with the usual permissions (0666 less the
// umask). The name is returned with the stream open for writing; none when no such file
// can be made in that directory.
struct ExclusiveFile {
  std::string path;
  FilePtr file;
};
DROM_PLATFORM_API std::optional<ExclusiveFile> create_exclusive(const std::string& path);

// The file that `name` was the temporary of, when `name` has the form create_exclusive gives
// its files ("<file>.<pid>-<n>.part") and the process that made it has ended (it was stopped
// before it could rename or remove it); none for any other name, and for the temporary of a
// process that still runs.
DROM_PLATFORM_API std::optional<std::string> leftover_temporary_target(const std::string& name);

// Creates a new empty file at exactly `path`, exclusively: never over an existing name (a
// dangling link included) and never through a link, with the usual permissions. For names
// a caller numbers itself (temporary files of a fixed form): it tries the next number when
// the name is taken. 0 when the file was made (it is left closed), else the error number,
// EEXIST when the name is taken.
DROM_PLATFORM_API int create_new_file(const std::string& path);

// For a file that grows while a run goes on and is read as it grows (a listing): a new
// empty file made as create_exclusive makes one and renamed over `path` at once, so it
// replaces whatever was there (a link included, never written through) and every later
// write goes to this run's own file. The stream is open for writing; null when the file
// cannot be made or put in place (nothing is left behind then).
DROM_PLATFORM_API FilePtr create_replacing(const std::string& path);

// Opens the regular file at `path` for appending, or creates it exclusively when there is
// none: never through a symbolic link, never a file that has another hard link, never a
// device or a pipe. Null otherwise.
DROM_PLATFORM_API FilePtr open_for_append(const std::string& path);

// Whether a new file may be renamed over `path`: nothing is there, a regular file, or a
// symbolic link leading to a regular file or to nothing. Never a device node, a pipe, a
// socket or a directory, nor a link to one.
DROM_PLATFORM_API bool replaceable(const std::string& path);

// The error number a save over `path` fails with when it is not replaceable: EISDIR for a
// directory (or a link to one), EACCES for anything else; 0 when it is replaceable.
DROM_PLATFORM_API int replace_error(const std::string& path);

// For a status or log file whose name holds a character device or a named pipe (or a link
// to one): that file opened for writing, as opening the name for writing would, without
// waiting for a reader of a pipe (a pipe nobody reads is refused). Null for anything else:
// a regular file, a directory, a block device, a socket, no file.
DROM_PLATFORM_API FilePtr open_written_through(const std::string& path);

// Removes an earlier output at `path` when it is a regular file or a symbolic link (the link
// itself); a device node, a pipe, a socket or a directory of that name is no output of a run
// and stays. True when nothing of the kind is left there.
DROM_PLATFORM_API bool remove_output(const std::string& path);

class DROM_PLATFORM_API AtomicOutput {
 public:
  explicit AtomicOutput(std::string path) : path_(std::move(path)) {}
  ~AtomicOutput() { discard(); }
  AtomicOutput(const AtomicOutput&) = delete;
  AtomicOutput& operator=(const AtomicOutput&) = delete;

  bool open();  // false when the temporary cannot be created
  // Opens the temporary for a user's file at path(): path() becomes save_target's file, an
  // existing one must be writable by the user and passes its permissions to the new file.
  // 0, or the error number (that of save_target when the file is refused).
  int open_for_save();
  bool is_open() const { return file_ != nullptr; }
  std::FILE* stream() const { return file_.get(); }
  void append(std::string_view bytes);  // buffered; errors show at the next flush or commit
  bool flush();                         // false on any error so far
  bool write(std::string_view bytes);   // append and flush
  bool commit();  // closes and renames; false on any error, path() not replaceable included (the temporary goes)
  void discard();                       // removes the temporary; the target is untouched
  const std::string& path() const { return path_; }  // the file the commit replaces

 private:
  std::string path_;
  std::string temporary_;
  FilePtr file_;
};

// Writes `bytes` to `path` through an AtomicOutput; false when it cannot be written, leaving
// no temporary behind and an earlier file of that name untouched.
DROM_PLATFORM_API bool write_file_atomically(const std::string& path, std::string_view bytes);

// Where a save of the user's file `path` goes: `path` itself, or for a symbolic link the file
// the link finally leads to (so that the link stays). None, with `error` set, when that file
// is neither a regular file nor absent: EISDIR for a directory, EACCES for a device node, a
// pipe or a socket, ELOOP for a loop of links.
DROM_PLATFORM_API std::optional<std::string> save_target(const std::string& path, int& error);

// Saves `bytes` as the user's file `path` (AtomicOutput::open_for_save, write, commit): 0, or
// the error number, the file (or what a link leads to) then left as it was.
DROM_PLATFORM_API int save_file(const std::string& path, std::string_view bytes);

}  // namespace drom::platform
