#pragma once
// The project window "frmProject": the current design's files as a tree (project_tree),
// rebuilt after every run; a double click opens a file with the program it belongs to
// (a simulation input with the waveform editor when the user agrees, a schematic or a
// state machine with its tool, anything else but an absolute file as text). Closing it
// closes the project's own editor windows; one that stays open (its changes not given up)
// keeps the project window open too.
#include <QMdiSubWindow>
#include <QString>

class QTreeWidget;
class QTreeWidgetItem;

namespace drom::ide {

class MainWindow;

class ProjectWindow : public QMdiSubWindow {
 public:
  explicit ProjectWindow(MainWindow& main, QWidget* parent = nullptr);

  void update_tree_view();
  // The tree takes the face, bold and italic of the project font (not its size).
  void reset_font();

  // A click on a node; the root clears the selected file.
  void click(QTreeWidgetItem* item);
  void double_click();
  const QString& selected_file() const { return selected_file_; }
  QTreeWidget& tree() { return *tree_; }
  // The node of a key ("r", "PLD", "SI", "VHD" or a file name); nullptr when none.
  QTreeWidgetItem* node(const QString& key) const;

  // Hands a file to one of the suite's tools on its topic, or starts the tool with it.
  void open_in_tool(const QString& tool, const QString& file);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  MainWindow& main_;
  QTreeWidget* tree_;
  QString selected_file_;
};

}  // namespace drom::ide
