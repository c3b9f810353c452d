/*
 * Shows the project tree in an MDI child window and acts on clicks in it. Each update rereads the
 * design's directory and rebuilds the items, which carry their node key as data. A click stores
 * the path of the file shown, and a double click opens that path in an external tool or an editor
 * window. Closing the window first closes the project's open editors. The constructor already
 * reads the design base and font from the main window's state, so these must be set before.
 */
#include "ide/shell/project_window.hpp"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QMdiArea>
#include <QTreeWidget>

#include "ide/editor/editor_window.hpp"
#include "ide/shell/child_close_key.hpp"
#include "ide/shell/main_window.hpp"
#include "ide/shell/project_tree.hpp"
#include "ide/shell/shell_helpers.hpp"
#include "platform/qt/command_channel.hpp"

namespace drom::ide {
namespace {

constexpr int kKeyRole = Qt::UserRole;

}  // namespace

ProjectWindow::ProjectWindow(MainWindow& main, QWidget* parent)
    : QMdiSubWindow(parent), main_(main), tree_(new QTreeWidget(this)) {
  setObjectName("frmProject");
  setWindowTitle("Project");
  tree_->setObjectName("TreeView");
  tree_->setHeaderHidden(true);
  tree_->setIconSize(QSize(16, 16));
  setWidget(tree_);
  keep_close_on_ctrl_f4(*this);
  connect(tree_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { click(item); });
  // click() runs first so that double_click() works on this item, whatever was selected before.
  connect(tree_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
    click(item);
    double_click();
  });
  reset_font();
  update_tree_view();
}

void ProjectWindow::reset_font() {
  const FontSetting& f = main_.state().settings.project_font;
  QFont font = tree_->font();
  // An empty family name keeps the tree's current family.
  if (!f.name.empty()) font.setFamily(QString::fromStdString(f.name));
  font.setBold(f.bold);
  font.setItalic(f.italic);
  tree_->setFont(font);
}

// File keys contain the design's name and a dot, so the search cannot mistake them for "r", "PLD",
// "SI" or "VHD".
QTreeWidgetItem* ProjectWindow::node(const QString& key) const {
  for (QTreeWidgetItemIterator it(tree_); *it != nullptr; ++it) {
    if ((*it)->data(0, kKeyRole).toString() == key) return *it;
  }
  return nullptr;
}

void ProjectWindow::update_tree_view() {
  tree_->clear();
  const std::string& base = main_.state().design_base;
  const QFileInfo info(QString::fromStdString(base));
  std::vector<std::string> names;
  for (const QString& name : info.dir().entryList(QDir::Files, QDir::NoSort))
    names.push_back(name.toStdString());
  const ProjectTree tree = build_project_tree(base, names);
  setWindowTitle(QString::fromStdString(tree.caption));
  const QString pictures = QString::fromStdString(main_.state().layout.program_dir) + "pictures/";
  QTreeWidgetItem* last = nullptr;
  for (const ProjectNode& n : tree.nodes) {
    // The parent is looked up among the items already created, which works because
    // build_project_tree() lists parents first.
    QTreeWidgetItem* parent = n.parent.empty() ? nullptr : node(QString::fromStdString(n.parent));
    auto* item = parent == nullptr ? new QTreeWidgetItem(tree_) : new QTreeWidgetItem(parent);
    item->setText(0, QString::fromStdString(n.text));
    item->setData(0, kKeyRole, QString::fromStdString(n.key));
    item->setIcon(0, QIcon(pictures + QStringLiteral("tree_%1.xpm").arg(n.picture)));
    last = item;
  }
  tree_->expandAll();
  if (last != nullptr) tree_->scrollToItem(last);
}

void ProjectWindow::click(QTreeWidgetItem* item) {
  if (item == nullptr) return;
  // The root stands for no file; with the path empty, double_click() returns at once.
  if (item->data(0, kKeyRole).toString() == "r") {
    selected_file_.clear();
    return;
  }
  // Groups and files alike select the file they show, in the design's directory.
  const QFileInfo base(QString::fromStdString(main_.state().design_base));
  selected_file_ = base.dir().filePath(item->text(0));
}

void ProjectWindow::double_click() {
  if (selected_file_.isEmpty()) return;
  const std::string ext = get_extension_upper(selected_file_.toStdString());
  if (ext == "SI" || ext == "SIM") {
    using platform::qt::Answer;
    const Answer answer = main_.dialogs().message("Open the Simulator Input file with Wavoria?",
                                                  "Open With Wavoria ...", platform::qt::Buttons::YesNo);
    if (answer == Answer::Yes) {
      // The waveform editor gets the simulation input, also for a click on its signal file.
      const QString si = QString::fromStdString(strip_extension(selected_file_.toStdString()));
      // Name filters ignore case by default, so for ADD.SIM the filter "ADD.si" finds ADD.SI as it
      // is spelled on disk. With no match, value(0) is empty and the path plus ".SI" is used.
      const QString named =
          QFileInfo(selected_file_).dir().entryList({QFileInfo(si).fileName() + ".si"}, QDir::Files).value(0);
      open_in_tool("Wavoria", named.isEmpty() ? si + ".SI" : QFileInfo(si).dir().filePath(named));
      return;
    }
  } else if (ext == "SCH") {
    open_in_tool("Schematic", selected_file_);
    return;
  } else if (ext == "STX") {
    open_in_tool("Stavex", selected_file_);
    return;
  }
  // Also reached when the question above is answered No. A file that is already open has its
  // window brought forward instead of being opened again; an ABS file without a window is not
  // opened.
  bool matched = false;
  for (EditorWindow* window : main_.documents()) {
    if (window->windowTitle() == selected_file_) {
      main_.mdi_area().setActiveSubWindow(window);
      window->setFocus();
      matched = true;
    }
  }
  if (!matched && ext != "ABS") main_.open_document(selected_file_);
}

// A running tool is asked first, and any result other than NoAnswer ends the call. Otherwise the
// program is started from its own folder, "Schematic" giving install_dir/schematic/schematic; if
// no such file exists, nothing happens.
void ProjectWindow::open_in_tool(const QString& tool, const QString& file) {
  using platform::qt::CommandResult;
  if (platform::qt::send_command(tool + "|frmMain", "Open " + file) != CommandResult::NoAnswer) return;
  const std::string name = tool.toLower().toStdString();
  const std::string program = main_.state().layout.install_dir + "/" + name + "/" + name;
  if (!QFileInfo(QString::fromStdString(program)).isFile()) return;
  int error = 0;
  main_.children().start(program, {name, file.toStdString(), "/NoSplash"}, error);
}

// Editors of files outside the project stay open. A refusal ends the loop, but editors closed
// before it stay closed.
void ProjectWindow::closeEvent(QCloseEvent* event) {
  const std::string& base = main_.state().design_base;
  for (EditorWindow* window : main_.documents()) {
    if (!is_project_file(window->source_file().toStdString(), base)) continue;
    if (!window->close()) {
      event->ignore();  // the user kept a file of the project open
      return;
    }
  }
  main_.project_window_closed();
  event->accept();
}

}  // namespace drom::ide
