// File, Print: the text of the window, or its selection, on the common printer, as the
// text control shows it (the editor font with the highlighting's colours and styles), with
// no header, page numbers or line numbers of the editor's own.
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <memory>

#include "ide/editor/editor_window.hpp"
#include "ide/editor/shell_commands.hpp"
#include "ide/shell/app_title.hpp"

namespace drom::ide {
namespace {

// A printer is there when the system lists one or when the printer prints into a file.
bool has_printer(const QPrinter& printer) {
  return printer.outputFormat() == QPrinter::PdfFormat || !QPrinterInfo::availablePrinters().isEmpty();
}

}  // namespace

void EditorWindow::print() {
  QPrinter& printer = shell_.printer();
  if (!has_printer(printer)) {
    shell_.dialogs().message("A printer must be defined to print.", app_title());
    return;
  }
  QTextCursor cursor = text_->textCursor();
  const auto range = shell_.dialogs().print(printer, cursor.hasSelection());
  if (!range) return;  // cancelled: nothing changes
  shell_.set_status_text(1, "Printing...");
  if (*range != platform::qt::PrintRange::Selection) {
    // Printing everything removes the selection and puts the caret at the start.
    cursor.setPosition(0);
    text_->setTextCursor(cursor);
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  std::unique_ptr<QTextDocument> page;
  if (text_->textCursor().hasSelection()) {
    page = std::make_unique<QTextDocument>();
    QTextCursor(page.get()).insertFragment(text_->textCursor().selection());
  } else {
    page.reset(text_->document()->clone());
  }
  page->setDefaultFont(text_->font());
  // A page size of the document's own keeps Qt from adding page numbers of its own.
  page->documentLayout()->setPaintDevice(&printer);
  page->setPageSize(printer.pageLayout().paintRectPixels(printer.resolution()).size());
  page->print(&printer);
  QApplication::restoreOverrideCursor();
  shell_.set_status_text(1, "");
}

}  // namespace drom::ide
