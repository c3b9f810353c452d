#pragma once
// What the three macro dialogs share: the library directory and its files, the editor
// font of their text panes, and the definition pane that shows a macro's argument list
// in blue above its body.
#include <QFont>
#include <QString>
#include <QStringList>

#include "ide/editor/macro_library.hpp"

class QTextEdit;

namespace drom::ide {

struct IdeState;

// <root>/dromstudio/Macro/, with its closing '/'.
QString macro_directory(const IdeState& state);

// The library files of `directory` ("*.mac", any case), sorted by name.
QStringList macro_files(const QString& directory);
// A library file as the dialogs list it: its name without the extension.
QString macro_file_title(const QString& file_name);

// The font of the source editor.
QFont editor_font(const IdeState& state);

// Fills `pane` with the argument list (coloured bright blue), a line end and the body.
void show_macro_definition(QTextEdit& pane, const MacroDefinition& definition);

// The text of a library file as its lines; false when it cannot be read.
bool read_macro_file(const std::string& path, std::string& text);

}  // namespace drom::ide
