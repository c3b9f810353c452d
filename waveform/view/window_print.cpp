// The document window's printing commands: Print Setup, Print Colors and Print.
#include <QAction>
#include <QApplication>
#include <QPrinter>
#include <QPrinterInfo>

#include "waveform/document/wo_reader.hpp"
#include "waveform/view/document_window.hpp"
#include "waveform/view/print_chart.hpp"

namespace drom::waveview {

namespace {

// Everything Print changes for its duration, put back however it ends: the grid sizes,
// the status text and the pointer.
class PrintScope {
 public:
  PrintScope(FrameServices& frame, int& grid_width, int& grid_height)
      : frame_(frame),
        width_(grid_width),
        height_(grid_height),
        old_width_(grid_width),
        old_height_(grid_height) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    frame_.SetStatusText("Printing...");
    // A cell on paper is at least 400 by 400 twips.
    width_ = std::max(width_, 400);
    height_ = std::max(height_, 400);
  }
  ~PrintScope() {
    width_ = old_width_;
    height_ = old_height_;
    frame_.SetStatusText(" ");
    QApplication::restoreOverrideCursor();
  }
  PrintScope(const PrintScope&) = delete;
  PrintScope& operator=(const PrintScope&) = delete;

 private:
  FrameServices& frame_;
  int& width_;
  int& height_;
  int old_width_, old_height_;
};

// A printer of the system that can print in colour. The PDF file that stands in for a
// missing printer counts as no printer: colour printing starts off, as on a machine
// without one.
bool PrintsInColor(const QPrinter& printer) {
  if (printer.outputFormat() != QPrinter::NativeFormat || printer.printerName().isEmpty()) return false;
  const QPrinterInfo info = QPrinterInfo::printerInfo(printer.printerName());
  return !info.isNull() && info.supportedColorModes().contains(QPrinter::Color);
}

}  // namespace

void DocumentWindow::ConnectPrintMenu() {
  connect(action(QStringLiteral("mnuFilePageSetup")), &QAction::triggered, this, [this] { PageSetup(); });
  connect(action(QStringLiteral("mnuFilePrintColors")), &QAction::triggered, this,
          [this] { TogglePrintColors(); });
  connect(action(QStringLiteral("mnuFilePrint")), &QAction::triggered, this, [this] { Print(); });
  SetPrintColorsFromPrinter();
}

void DocumentWindow::SetPrintColorsFromPrinter() {
  const bool color = PrintsInColor(frame_.Printer());
  QAction* entry = action(QStringLiteral("mnuFilePrintColors"));
  entry->setEnabled(color);
  entry->setChecked(color);
  print_colors_ = color;
}

void DocumentWindow::PageSetup() {
  if (QPrinterInfo::availablePrinters().isEmpty()) return;
  QPrinter& printer = frame_.Printer();
  const QString before = printer.printerName();
  if (!dialogs_.printer_setup(printer)) return;
  if (printer.printerName() != before) SetPrintColorsFromPrinter();
}

void DocumentWindow::TogglePrintColors() {
  print_colors_ = !print_colors_;
  action(QStringLiteral("mnuFilePrintColors"))->setChecked(print_colors_);
}

void DocumentWindow::Print() {
  QPrinter& printer = frame_.Printer();
  if (!dialogs_.printer_setup(printer)) return;
  ViewSettings& settings = frame_.Settings();
  PrintScope scope(frame_, settings.lGridWidth, settings.lGridHeight);
  bool arial = false;
  PrintOptions options;
  options.face = PrinterFace(&arial);
  if (!arial) dialogs_.message(QString::fromLatin1(kArialMissing), Caption(), platform::qt::Buttons::Ok);
  options.title = Caption();
  options.grid = settings.Grid;
  options.colors = print_colors_;
  options.wide = action(QStringLiteral("mnuViewWideSignals"))->isChecked();
  options.gw = settings.lGridWidth;
  options.gh = settings.lGridHeight;
  options.wave_height = state_.chart.grid.wave_height;
  const PrintOutcome outcome = PrintChart(printer, *doc_, options);
  if (!outcome.plan.message.empty())
    dialogs_.message(QString::fromStdString(outcome.plan.message), Caption(), platform::qt::Buttons::Ok);
}

void DocumentWindow::AssignResults() {
  wavedoc::AssignSimulatorResults(*doc_);
  doc_->bModified = true;
  RedrawScreen(true);
}

}  // namespace drom::waveview
