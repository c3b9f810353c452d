#pragma once
// The text of an editor window and its file: files are 8-bit text, read and written
// byte for byte (each byte one character of codes 0 to 255, line ends as they are), so a
// file opened and saved unchanged is the same file. Saving goes through the platform's
// safe save of a user's file: a temporary file beside the target, renamed over it only when
// all was written; through a symbolic link to the file it leads to, and only over a regular
// file or where none is.
#include <QString>
#include <optional>
#include <string>

class QTextDocument;

namespace drom::ide {

// A file's text with its line ends as '\n', and whether the file ended its lines with
// CR LF (its first line end decides). The text control knows one kind of line end, so a
// lone CR in the file becomes a line end too.
struct FileText {
  QString text;
  bool crlf = false;
};

// The file's text; nothing when it cannot be read (`error` is then the errno).
std::optional<FileText> read_text_file(const QString& path, int& error);

// Writes `text` (characters above 255 as '?'), its line ends as CR LF when `crlf`; 0 on
// success, else the errno (EACCES for a file that is a device, a pipe or a socket, or a
// read-only one; EISDIR for a directory).
int write_text_file(const QString& path, const QString& text, bool crlf = false);

// The document's text with its line ends as '\n', every other character as it is.
QString document_text(const QTextDocument& document);

// The message and title a failed save shows: "Cannot save file, it is in use by another
// application" for an access error, else the system's text for the error.
QString save_error_text(int error);
inline constexpr char kSaveErrorTitle[] = "Save File Error";

}  // namespace drom::ide
