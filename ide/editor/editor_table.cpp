// Edit, Insert Table: the truth-table editor hands its TABLE statement over through the
// clipboard, which it empties when it opens; what the clipboard holds once the dialog has
// closed is pasted at the caret and the whole text coloured.
#include <QApplication>
#include <QClipboard>
#include <QTextEdit>

#include "ide/editor/editor_window.hpp"
#include "ide/editor/shell_commands.hpp"
#include "ide/editor/table_dialog.hpp"

namespace drom::ide {

void EditorWindow::insert_table() {
  {
    TableDialog dialog(
        shell_.dialogs(), [this] { shell_.show_help_keyword("Tables"); }, this);
    dialog.exec();
  }
  QString text = QApplication::clipboard()->text();
  if (text.isEmpty()) return;
  // The statement's lines end in CR LF; the text control keeps plain line feeds.
  text.replace("\r\n", "\n");
  {
    EditStep step(*this);
    text_->insertPlainText(text);
  }
  // The statement's keywords take their colours, and the text around keeps its own.
  highlight_syntax();
}

}  // namespace drom::ide
