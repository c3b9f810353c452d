#pragma once
// The text of an editor window and its file: files are 8-bit text, read and written
// byte for byte (each byte one character of codes 0 to 255, each line's end as the file
// had it, line_ends.hpp), so a file opened and saved unchanged is the same file. Saving goes through the platform's
// safe save of a user's file: a temporary file beside the target, renamed over it only when
// all was written; through a symbolic link to the file it leads to, and only over a regular
// file or where none is.
#include <QString>
#include <optional>
#include <string>

#include "ide/editor/line_ends.hpp"

class QTextDocument;

namespace drom::ide {

// A file's text with its line ends (LF, CR LF, lone CR) as '\n', and the ends themselves
// for the save.
struct FileText {
  QString text;
  LineEnds ends;
};

// The file's text; nothing when it cannot be read (`error` is then the errno).
std::optional<FileText> read_text_file(const QString& path, int& error);

// Writes `text` (characters above 255 as '?'), each line ended as the same line of the
// file read as `ends` was (join_line_ends; LF for every line of a text read from no file);
// 0 on success, else the errno (EACCES for a file that is a device, a pipe or a socket, or
// a read-only one; EISDIR for a directory).
int write_text_file(const QString& path, const QString& text, const LineEnds& ends = {});

// The document's text with its line ends as '\n', every other character as it is.
QString document_text(const QTextDocument& document);

// The message and title a failed save of `path` shows. The errors of access (EACCES,
// EPERM, EROFS, EBUSY, ETXTBSY) say why the file cannot be written, "Cannot save file, "
// followed by the cause: write-protected, a folder that is, a read-only file system, not a
// regular file, or in use by another program (busy); any other error the system's text.
QString save_error_text(int error, const QString& path);
inline constexpr char kSaveErrorTitle[] = "Save File Error";

}  // namespace drom::ide
