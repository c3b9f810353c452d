#pragma once
// The truth-table editor "Create Table": names and widths of an input and an output
// variable, a row count, a fill mode for the inputs, and a ruler and grid in which cells
// are flipped and values typed with the mouse. OK puts the TABLE statement on the
// clipboard, Cancel empties it; the clipboard is emptied when the dialog opens, so the
// editor pastes whatever it holds once the dialog has closed. Entries are validated
// when their box loses the focus; F1 opens the help topic.
#include <QDialog>
#include <array>
#include <functional>

#include "ide/editor/table_panes.hpp"
#include "ide/editor/truth_table.hpp"

class QLineEdit;
class QLabel;
class QRadioButton;
class QScrollBar;
class QSpinBox;

namespace drom::platform::qt {
class DialogService;
}

namespace drom::ide {

class TableDialog : public QDialog {
 public:
  TableDialog(platform::qt::DialogService& dialogs, std::function<void()> help, QWidget* parent = nullptr);

  const TruthTable& table() const { return table_; }
  const TableGeometry& geometry() const { return data_.geometry; }
  QLineEdit* box(const QString& name) const;
  QRadioButton* mode_button(FillMode mode) const { return modes_[static_cast<std::size_t>(mode)]; }
  QScrollBar& horizontal_bar() { return *hscroll_; }
  QScrollBar& vertical_bar() { return *vscroll_; }
  TableSurface& grid() { return *grid_; }
  TableSurface& ruler() { return *ruler_; }

  // What leaving an entry box does (also run by its focus-out).
  void box_left(QLineEdit* box);
  // A mode's option button was chosen.
  void choose_mode(FillMode mode);
  // A press on the grid at (x, y) twips of its surface.
  void grid_pressed(double x, double y);
  // The font size of both panes (6 to 14).
  void set_font_size(int points);
  void ok();
  void cancel();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QWidget* build_entries();
  QWidget* build_modes();
  QWidget* build_panes();
  void arrange_panes();
  void repaint_panes();
  void update_scroll_bars();
  void show_entry(const TableEntry& entry, QLineEdit* box);
  FillMode selected_mode() const;
  void scroll_horizontally(int value);
  void scroll_vertically(int value);

  platform::qt::DialogService& dialogs_;
  std::function<void()> help_;
  TruthTable table_;
  TablePaneData data_;
  QLineEdit* input_;
  QLineEdit* in_width_;
  QLineEdit* output_;
  QLineEdit* out_width_;
  QLineEdit* rows_;
  QLineEdit* from_ = nullptr;
  QLabel* from_label_ = nullptr;
  QSpinBox* font_size_ = nullptr;
  std::array<QRadioButton*, 8> modes_{};
  QWidget* panes_ = nullptr;
  QWidget* ruler_frame_ = nullptr;
  QWidget* grid_frame_ = nullptr;
  TableSurface* ruler_ = nullptr;
  TableSurface* grid_ = nullptr;
  QScrollBar* hscroll_ = nullptr;
  QScrollBar* vscroll_ = nullptr;
  bool refocusing_ = false;  // the focus goes back to a refused box
};

}  // namespace drom::ide
