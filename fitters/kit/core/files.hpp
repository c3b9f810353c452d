#pragma once
// The kit's files: the streams it opens (kept on the run's open-file list so that the end
// of the run closes them), its temporary names, and the console stream's redirection into
// log files.
//
// A file opened for reading must be a regular file (never a directory, a device or a pipe);
// a file opened for writing goes to a temporary of the run's own and replaces the named
// file whole when it is closed, so a command that ends half-way leaves no half-written
// output; a file opened for appending is a regular file of its own at the name (never
// written through a link).
//
// Temporary names have the forms "a<run><counter>.tmp", "velk<run>.<ext>" and
// "velk<run>.ren" in the temporary directory. Each name is created exclusively when it is
// handed out and a taken name is skipped, so two runs that start in the same ten seconds
// (and so share a run number) never share a name; the end of a run deletes only the names
// that run created.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "fitters/kit/core/kit_file.hpp"
#include "fitters/kit/core/kit_run.hpp"

namespace drom::fitkit {

// Opens `name` for reading ("r"), writing ("w") or appending ("a"; a "b" may follow the
// letter) and puts it on the open-file list. When it cannot be opened: "\nCan not Open
// File : %s !\n", error number 5 and the end of the command.
KitFile* FileOpen(KitRun& run, const std::string& name, std::string_view mode);

// The same without the message and the abort: null when the file cannot be opened.
KitFile* FileOpenTry(KitRun& run, const std::string& name, std::string_view mode);

// A file for reading or for writing that is not put on the open-file list; null for a null
// name or a file that cannot be opened. An output never closed through FileClose is
// discarded.
std::unique_ptr<KitFile> FileOpenRead(const char* name);
std::unique_ptr<KitFile> FileOpenWrite(const char* name);

// Closes a file of the open-file list (and takes it off the list), or one of FileOpenRead
// and FileOpenWrite. An output is put in place whole. 0, or non-zero after "\nCan not Close
// File [%d/%d]!\n" with -1 and the system's error number when the file cannot be closed or
// put in place. A file that is not on the list gives -1 and is left alone.
int FileClose(KitRun& run, KitFile* file);
int FileClose(KitRun& run, std::unique_ptr<KitFile> file);

// 1 when the file can be opened in `mode`: "r" or "R" for reading, "w" or "W" for writing
// (a missing file is created empty; an existing one keeps its contents). Any other mode or
// a null argument gives 0.
int FileExists(const char* name, const char* mode);

// Removes the file when FileExists(name, "r") says it is there.
void FileDelete(const char* name);

// The value of an environment variable; none for an unset variable or a null name.
std::optional<std::string> FileGetEnv(const char* name);

// The temporary directory as the environment names it, ending in '/': FITTERDIR, else
// TMPDIR, else /tmp (an empty variable counts as unset).
std::string TempDirectoryFromEnvironment();

// The run's temporary directory (from the environment when the run has none yet).
const std::string& FileTempDirectory(KitRun& run);

// The run number, 1 to 1000: the run's clock in seconds taken mod 100000, divided by 10,
// mod 1000, plus 1; read on the first call and kept for the run.
int RunNumber(KitRun& run);

// A new temporary file "a%04d%03d.tmp" (run number, counter mod 1000; the counter advances
// once per name tried), created empty and registered for deletion. When no name can be
// made: "\nCan not Open File : %s !\n", error number 5 and the end of the command.
std::string FileTempName(KitRun& run);

// A new temporary file "velk%04d.<extension>" with the run number, or the next free value
// after it in the run numbers' range, created empty and registered for deletion; fails as
// FileTempName does.
std::string FileTempNameExt(KitRun& run, std::string_view extension);

// The run's rename file "velk%d.ren" (run number, or the next free value after it), created
// empty on the first call; later calls give the same name. FileCleanTemp deletes it.
std::string FileRenameName(KitRun& run);

// End of the run's files: the console stream goes back to the one the run started with, the
// open files are closed (an output still open belonged to a command that did not finish:
// it is discarded, never put in place), and the temporary files and the rename file this
// run created are deleted.
void FileCleanTemp(KitRun& run);

// Deletes, without a message, what FileCleanTemp deletes: for the end of a KitRun.
void FileRemoveRunTemporaries(KitRun& run);

// Makes the file `path`, opened for appending through FileOpen, the console stream, keeping
// the previous one on the stream stack.
void MsgPushLogFile(KitRun& run, const std::string& path);

// Closes the console stream's log file and restores the stream saved last; nothing when no
// stream is saved.
void MsgPopLogFile(KitRun& run);

}  // namespace drom::fitkit
