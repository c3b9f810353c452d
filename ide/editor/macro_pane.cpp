/*
 * Serves the macro dialogs with the library file list, the editor font, the coloured definition
 * pane and file reading. Macro text passes between QString and std::string as Latin-1 both ways,
 * one byte for each character. read_macro_file has the signature read_source_macros wants for its
 * file callback, so a dialog can pass it straight in.
 */
#include "ide/editor/macro_pane.hpp"

#include <QDir>
#include <QTextCursor>
#include <QTextEdit>

#include "ide/editor/document_text.hpp"
#include "ide/shell/ide_state.hpp"

namespace drom::ide {

// program_dir must already end in a separator, because "Macro/" is appended to it directly.
QString macro_directory(const IdeState& state) {
  return QString::fromStdString(state.layout.program_dir) + "Macro/";
}

QStringList macro_files(const QString& directory) {
  QDir dir(directory);
  dir.setNameFilters({"*.mac"});
  dir.setFilter(QDir::Files);
  dir.setSorting(QDir::Name | QDir::IgnoreCase);
  QStringList names;
  // Name filters ignore the letter case, so "GATES.MAC" is listed as well.
  for (const QString& name : dir.entryList()) {
    if (name.endsWith(".mac", Qt::CaseInsensitive)) names << name;
  }
  return names;
}

// Only the last extension is cut: "a.b.mac" becomes "a.b".
QString macro_file_title(const QString& file_name) {
  const int dot = file_name.lastIndexOf('.');
  return dot < 0 ? file_name : file_name.left(dot);
}

QFont editor_font(const IdeState& state) {
  const FontSetting& font = state.settings.editor_font;
  QFont face(QString::fromStdString(font.name), font.size);
  face.setBold(font.bold);
  face.setItalic(font.italic);
  return face;
}

void show_macro_definition(QTextEdit& pane, const MacroDefinition& definition) {
  pane.setUpdatesEnabled(false);
  pane.clear();
  QTextCharFormat black;
  black.setForeground(QColor(0, 0, 0));
  QTextCursor cursor(pane.document());
  const QString args = QString::fromLatin1(definition.args);
  cursor.insertText(args + "\n" + QString::fromLatin1(definition.body), black);
  QTextCharFormat blue;
  blue.setForeground(QColor(0, 0, 255));
  cursor.setPosition(0);
  // The argument list was inserted first, so its length is also its end position: "A B" selects 0
  // to 3, and the body stays black.
  cursor.setPosition(static_cast<int>(args.size()), QTextCursor::KeepAnchor);
  cursor.mergeCharFormat(blue);
  cursor.setPosition(0);
  pane.setTextCursor(cursor);
  pane.setUpdatesEnabled(true);
}

// On failure `text` is left as it was.
bool read_macro_file(const std::string& path, std::string& text) {
  int error = 0;
  const auto file = read_text_file(QString::fromStdString(path), error);
  if (!file) return false;
  text = file->text.toLatin1().toStdString();
  return true;
}

}  // namespace drom::ide
