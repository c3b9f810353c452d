#pragma once
// The document window: one waveform document shown as a ruler, a name column, a value
// column and the chart, with both scroll bars, the column captions, the signal-definition
// box and the window's menus. It owns the view state the panes share, lays the panes out
// on every resize, scrolls them, repaints them (RedrawScreen), handles the keys and the
// File, View and Help menus, and asks before it closes a changed document. What it needs
// of the frame goes through FrameServices, every message box and file dialog through the
// dialog service.
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "platform/qt/dialog_service.hpp"
#include "waveform/document/document.hpp"
#include "waveform/view/cell_edits.hpp"
#include "waveform/view/frame_services.hpp"
#include "waveform/view/panes.hpp"
#include "waveform/view/window_layout.hpp"

class QAction;
class QDialog;
class QLabel;
class QMenu;
class QMenuBar;
class QMouseEvent;
class QScrollBar;
class QTextEdit;

namespace drom::waveview {

class DocumentWindow : public QWidget {
  Q_OBJECT
 public:
  DocumentWindow(std::unique_ptr<wavedoc::Document> doc, FrameServices& frame,
                 platform::qt::DialogService& dialogs, QWidget* parent = nullptr);
  ~DocumentWindow() override;

  wavedoc::Document& document() { return *doc_; }
  PaneState& state() { return state_; }
  QMenuBar* menu_bar() const { return menu_bar_; }
  // A menu entry by its name ("mnuFileSave", "mnuViewGrid", ...).
  QAction* action(const QString& name) const;
  ChartView& chart() const { return *chart_; }
  RulerView& ruler() const { return *ruler_; }
  NameColumn& names() const { return *names_; }
  ValueColumn& values() const { return *values_; }
  QScrollBar& hscroll() const { return *hscroll_; }
  QScrollBar& vscroll() const { return *vscroll_; }
  const PaneLayout& layout() const { return layout_; }
  // The pop-up menus (their entries are actions named as in the menus).
  QMenu* cell_menu() const { return cell_menu_; }
  QMenu* values_menu() const { return values_menu_; }
  QMenu* names_menu() const { return names_menu_; }
  QMenu* ruler_menu() const { return ruler_menu_; }
  int menu_row() const { return menu_row_; }
  int menu_vector() const { return menu_vector_; }
  // Runs the window's own modal dialogs (Add Signal, Add Vector, Set Bus Value, Grid Size,
  // Signal Colors): exec() unless a test scripts them. The runner fills the dialog and
  // leaves it through its OK or Cancel.
  using DialogRunner = std::function<void(QDialog&)>;
  void set_dialog_runner(DialogRunner runner) { run_dialog_ = std::move(runner); }

  // The caption: the document's file name, or "Untitled" before it has one.
  QString Caption() const;
  // The panes changed rows or vectors: sizes and scroll ranges anew (SizePanes).
  void SizePanes();
  // Repaints the four panes; the rows are rebuilt first.
  void RedrawScreen(bool clear = true);
  // The status line for the cell (row, vector) of the display list.
  void StatusBarMsg(int row, int vector);
  // Empties the document (ClearCollections).
  void ClearCollections();
  // File > Save and Save As: true when the document was written.
  bool Save();
  bool SaveAs();
  // File > Close and Exit: one question, then the window closes.
  void Exit();
  // File > Print Setup, Print Colors and Print.
  void PageSetup();
  void TogglePrintColors();
  void Print();
  bool PrintColors() const { return print_colors_; }
  // Simulator > Assign Simulator Results.
  void AssignResults();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildPanes();
  void BuildMenus();
  void LayOut();
  void OnScroll();
  void UpdateSelectionCommands();
  void ViewSource();
  void HelpContents();
  void Report(const std::string& text, const QString& title);
  // The pop-up menus of the chart and the value column, and the chart's mouse.
  void BuildContextMenus();
  bool ChartMouse(QMouseEvent* event, bool press);
  void SetRadix(int base);
  // The Signal menu's commands that need no dialog of their own.
  void ConnectSignalMenu();
  void DeleteSignalCommand();
  void RenameSignalCommand();
  void DeleteVectorCommand();
  void AddMessageCommand();
  void ShowBusCommand();
  // The commands with a dialog of their own.
  void ConnectDialogCommands();
  void AddSignalCommand();
  void AddVectorCommand();
  void SetBusValueCommand();
  void GridSizeCommand();
  void ColorsCommand();
  // The pop-up menus of the name column and the ruler, and their entries' states.
  void BuildPaneMenus();
  void PrepareNamesMenu(bool member_row);
  // The definition box shows the equation of the selected row's signal (empty without).
  void ShowDefinition(const DisplayRow* row);
  void PrepareRulerMenu();
  void AfterStructureChange();
  void ConnectPrintMenu();
  void SetPrintColorsFromPrinter();

  std::unique_ptr<wavedoc::Document> doc_;
  FrameServices& frame_;
  platform::qt::DialogService& dialogs_;
  PaneState state_;
  PaneLayout layout_;
  bool closing_emptied_ = false;  // Exit emptied the document: close without asking again

  QWidget* ruler_frame_ = nullptr;
  QWidget* names_frame_ = nullptr;
  QWidget* values_frame_ = nullptr;
  QWidget* chart_frame_ = nullptr;
  RulerView* ruler_ = nullptr;
  NameColumn* names_ = nullptr;
  ValueColumn* values_ = nullptr;
  ChartView* chart_ = nullptr;
  QScrollBar* hscroll_ = nullptr;
  QScrollBar* vscroll_ = nullptr;
  QLabel* label_signal_ = nullptr;
  QLabel* label_value_ = nullptr;
  QLabel* label_equations_ = nullptr;
  QTextEdit* equation_ = nullptr;
  QMenuBar* menu_bar_ = nullptr;
  QMenu* cell_menu_ = nullptr;
  QMenu* values_menu_ = nullptr;
  QMenu* names_menu_ = nullptr;
  QMenu* ruler_menu_ = nullptr;
  DownState down_;    // the last left press on a cell
  int menu_row_ = 0;  // nMenuRow, nMenuVector: the cell of the last right press
  int menu_vector_ = 0;
  DialogRunner run_dialog_;
  bool print_colors_ = false;  // bPrintColors
};

}  // namespace drom::waveview
