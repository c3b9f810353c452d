#include "ide/editor/document_text.hpp"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextDocument>
#include <cerrno>
#include <string_view>

#include "platform/atomic_output.hpp"
#include "platform/process.hpp"

namespace drom::ide {

std::optional<FileText> read_text_file(const QString& path, int& error) {
  QFile file(path);
  if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
    error = QFileInfo::exists(path) ? EACCES : ENOENT;
    return std::nullopt;
  }
  error = 0;
  FileText loaded{QString::fromLatin1(file.readAll())};
  const qsizetype first_end = loaded.text.indexOf(QRegularExpression("[\\r\\n]"));
  loaded.crlf = first_end >= 0 && loaded.text.mid(first_end, 2) == "\r\n";
  loaded.text.replace("\r\n", "\n").replace('\r', '\n');
  return loaded;
}

int write_text_file(const QString& path, const QString& text, bool crlf) {
  QString lines = text;
  if (crlf) lines.replace("\n", "\r\n");
  const QByteArray bytes = lines.toLatin1();
  return platform::save_file(QFile::encodeName(path).toStdString(),
                             std::string_view(bytes.constData(), bytes.size()));
}

QString document_text(const QTextDocument& document) {
  QString text = document.toRawText();
  text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  return text;
}

QString save_error_text(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
    case EBUSY:
    case ETXTBSY:
      return QStringLiteral("Cannot save file, it is in use by another application");
    default:
      return QString::fromStdString(platform::error_text(error));
  }
}

}  // namespace drom::ide
