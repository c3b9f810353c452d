/*
 * Moves text between files and the editor through Latin-1, where a byte and its character have the
 * same code, with the line ends split off on reading and joined again on writing. Failures travel
 * as errno values, which save_error_text turns into a message, looking at the file system again
 * where the number alone does not tell the cause.
 */
#include "ide/editor/document_text.hpp"

#include <QFile>
#include <QFileInfo>
#include <QTextDocument>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "platform/atomic_output.hpp"
#include "platform/process.hpp"

namespace drom::ide {

std::optional<FileText> read_text_file(const QString& path, int& error) {
  QFile file(path);
  if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
    // The code comes from whether the path exists, not from the failed open, so a directory also
    // reports EACCES.
    error = QFileInfo::exists(path) ? EACCES : ENOENT;
    return std::nullopt;
  }
  error = 0;
  const QByteArray bytes = file.readAll();
  SplitText split = split_line_ends(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  return FileText{QString::fromLatin1(split.text.data(), static_cast<qsizetype>(split.text.size())),
                  std::move(split.ends)};
}

int write_text_file(const QString& path, const QString& text, const LineEnds& ends) {
  // Held in a variable because the view passed to join_line_ends points into it.
  const QByteArray latin = text.toLatin1();
  const std::string bytes =
      join_line_ends(std::string_view(latin.constData(), static_cast<std::size_t>(latin.size())), ends);
  return platform::save_file(QFile::encodeName(path).toStdString(), bytes);
}

QString document_text(const QTextDocument& document) {
  // toPlainText would turn no-break spaces (code 160) into ordinary ones and so change bytes on
  // saving; the raw text only needs its paragraph separators replaced.
  QString text = document.toRawText();
  text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  return text;
}

namespace {

// Why the file `path` (or what a link leads to) may not be written.
QString access_cause(const QString& path) {
  int error = 0;
  const std::optional<std::string> target = platform::save_target(QFile::encodeName(path).toStdString(), error);
  if (!target) {
    return error == EACCES ? QStringLiteral("it is not a regular file (a device, a pipe or a socket)")
                           : QString::fromStdString(platform::error_text(error));
  }
  // A missing target is not blamed itself and falls through to the folder, as does a writable one,
  // because the save creates its temporary file there. The W_OK call runs last, so errno below
  // belongs to it.
  if (::access(target->c_str(), F_OK) == 0 && ::access(target->c_str(), W_OK) != 0) {
    return errno == EROFS ? QStringLiteral("it is on a read-only file system") : QStringLiteral("it is write-protected");
  }
  return QStringLiteral("the folder it is in is write-protected");
}

}  // namespace

QString save_error_text(int error, const QString& path) {
  switch (error) {
    case EACCES:
    case EPERM:
      return QStringLiteral("Cannot save file, ") + access_cause(path);
    case EROFS:
      return QStringLiteral("Cannot save file, it is on a read-only file system");
    case EBUSY:
    case ETXTBSY:
      return QStringLiteral("Cannot save file, it is in use by another application");
    default:
      return QString::fromStdString(platform::error_text(error));
  }
}

}  // namespace drom::ide
