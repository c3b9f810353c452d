// The main window's toolbar: the editor commands, the thirteen utility buttons that
// set_tb_menu fills from the settings, and the button that tiles the suite's tools; the
// right press that defines a macro slot; and the 500 ms tick that enables and shows the
// buttons and a few menu entries for the active child window.
#include <QAction>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QMouseEvent>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>

#include "ide/editor/editor_window.hpp"
#include "ide/editor/keystroke_macros.hpp"
#include "ide/shell/app_title.hpp"
#include "ide/shell/main_window.hpp"

namespace drom::ide {
namespace {

// Lays out the toolbar once, then keeps it in step with the settings and the active child window.
// A button's position is also its index in buttons_ and offered_, counted from 1, and separators
// take positions too. build_toolbar must run after the menus exist, since the tick looks up their
// actions; set_tb_menu later fills the utility range, and the timer reads the button states, lets
// ide::toolbar_tick decide and writes the result back. Clicks are told apart by the key in the
// action's data, utilities by their tooltip.
struct FixedButton {
  int position;
  // Stored as the action's data; toolbar_click compares this text, so the two must agree.
  const char* key;
  const char* tip;
  // Number in the picture's file name, padded to two digits: 1 gives toolbar_01.xpm and 21 gives
  // toolbar_21.xpm.
  int picture;
};

constexpr FixedButton kFixedButtons[] = {
    {1, "New", "New", 1},
    {2, "Open", "Open", 2},
    {3, "Save", "Save", 3},
    {5, "Print", "Print", 4},
    {7, "Cut", "Cut", 5},
    {8, "Copy", "Copy", 6},
    {9, "Paste", "Paste", 7},
    {11, "DepComp", "Device Dependent Compile", 8},
    {12, "IndepComp", "Device Independent Compile", 9},
    {13, "DepSim", "Device Dependent Simulate", 10},
    {14, "IndepSim", "Device Independent Simulate", 11},
    {30, "AllDROM", "Tile all Drom tools", 21},
};

// Together with kFixedButtons this leaves positions 16 to 28 free, the thirteen utility buttons.
bool is_separator(int position) {
  return position == 4 || position == 6 || position == 10 || position == 15 || position == 29;
}

// Hands the toolbar's right presses to a handler; the buttons ignore that button, so Qt
// passes the press on to the toolbar in its own coordinates.
class RightPressFilter : public QObject {
 public:
  RightPressFilter(std::function<void(const QPoint&)> handler, QObject* parent)
      : QObject(parent), handler_(std::move(handler)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonPress) {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() == Qt::RightButton) {
        auto* widget = static_cast<QWidget*>(watched);
        // The filter sits on the toolbar and on its buttons. Both cases end in toolbar
        // coordinates, the ones in which toolbar_right_press compares button geometry.
        auto* bar = qobject_cast<QToolBar*>(widget) != nullptr ? widget : widget->parentWidget();
        handler_(widget->mapTo(bar, mouse->position().toPoint()));
        // Taking the event here keeps a press on a button from reaching the toolbar's own filter
        // and being handled twice.
        return true;
      }
    }
    return false;
  }

 private:
  std::function<void(const QPoint&)> handler_;
};

}  // namespace

void MainWindow::build_toolbar() {
  const QString pictures = QString::fromStdString(state_.layout.program_dir) + "pictures/";
  auto picture = [&](int n) {
    return QIcon(pictures + QStringLiteral("toolbar_%1.xpm").arg(n, 2, 10, QChar('0')));
  };
  for (int position = 1; position <= kToolbarButtons; ++position) {
    QAction* button = nullptr;
    if (is_separator(position)) {
      button = toolbar_->addSeparator();
    } else {
      button = toolbar_->addAction("");
      connect(button, &QAction::triggered, this, [this, position] { toolbar_click(position); });
    }
    button->setObjectName(QStringLiteral("tbButton%1").arg(position));
    buttons_[static_cast<std::size_t>(position)] = button;
    // Holds whether a utility may be enabled at all; set_tb_menu overwrites it and the tick reads
    // it.
    offered_[static_cast<std::size_t>(position)] = true;
  }
  for (const FixedButton& fixed : kFixedButtons) {
    QAction* button = buttons_[static_cast<std::size_t>(fixed.position)];
    button->setData(QString(fixed.key));
    button->setToolTip(fixed.tip);
    button->setText(fixed.tip);
    button->setIcon(picture(fixed.picture));
  }
  for (int position = kFirstUtilityButton; position <= kLastUtilityButton; ++position) {
    QAction* button = buttons_[static_cast<std::size_t>(position)];
    button->setData(QStringLiteral("Util%1").arg(position - kNoUtilityButton));
    // Utility buttons stay hidden until set_tb_menu has a name for them.
    button->setVisible(false);
  }
  auto* filter = new RightPressFilter([this](const QPoint& at) { toolbar_right_press(at); }, toolbar_);
  toolbar_->installEventFilter(filter);
  // Runs after the actions are added, because the toolbar makes a button widget only for an action
  // it holds. Index 0 is unused and null.
  for (QAction* button : buttons_) {
    if (button == nullptr) continue;
    if (QWidget* widget = toolbar_->widgetForAction(button)) widget->installEventFilter(filter);
  }
  tb_menu_timer_ = new QTimer(this);
  tb_menu_timer_->setObjectName("TBMenuTimer");
  tb_menu_timer_->setInterval(500);
  connect(tb_menu_timer_, &QTimer::timeout, this, &MainWindow::toolbar_tick);
  tb_menu_timer_->start();
  macros_ = new KeystrokeMacros([this] { set_status_text(1, "Macro recording stopped."); }, this);
}

// Call it again whenever the utility settings change. With a null window the toolbar alone is
// updated.
void MainWindow::set_tb_menu(EditorWindow* window) {
  const IdeSettings& s = state_.settings;
  const UtilityLayout layout = layout_utilities(
      s.standard_utilities, s.custom_utilities,
      // A program that can be run; the programmer's row names a directory, which counts
      // when it can be entered.
      [](const std::string& p) { return QFileInfo(QString::fromStdString(p)).isExecutable(); });
  if (window != nullptr) {
    for (int i = 1; i <= EditorWindow::kUtilityEntries; ++i) {
      QAction* entry = window->action(QStringLiteral("mnuUtilTool%1").arg(i));
      // Menu names count from 1 and the layout from 0: mnuUtilTool1 shows menu_entries[0]. With
      // three entries, mnuUtilTool4 and those after it are hidden.
      const auto n = static_cast<std::size_t>(i - 1);
      const bool used = n < layout.menu_entries.size();
      entry->setVisible(used);
      if (!used) continue;
      entry->setText(QString::fromStdString(layout.menu_entries[n]));
      entry->setEnabled(layout.menu_enabled[n]);
    }
    window->action("mnuUtilClearMacro")->setVisible(layout.clear_macro);
    window->action("mnuUtilClearMacro")->setEnabled(layout.clear_macro);
    window->action("mnuUtilBarBottom")->setVisible(layout.bar_bottom);
  }
  const QString pictures = QString::fromStdString(state_.layout.program_dir) + "pictures/";
  // Starts one below the first utility button, because the loop increments before it indexes.
  int b = kNoUtilityButton;
  for (const UtilityButton& utility : layout.buttons) {
    QAction* button = buttons_[static_cast<std::size_t>(++b)];
    button->setToolTip(QString::fromStdString(utility.name));
    button->setText(QString::fromStdString(utility.name));
    if (utility.picture != 0) {
      button->setIcon(
          QIcon(pictures + QStringLiteral("toolbar_%1.xpm").arg(utility.picture, 2, 10, QChar('0'))));
    }
    button->setVisible(true);
    offered_[static_cast<std::size_t>(b)] = utility.enabled;
    button->setEnabled(utility.enabled);
  }
  // Position of the last button in use, or kNoUtilityButton when there is none; the tick passes it
  // on.
  last_tool_button_ = b;
  // Hides buttons left over from an earlier, longer layout.
  for (int position = b + 1; position <= kLastUtilityButton; ++position) {
    buttons_[static_cast<std::size_t>(position)]->setVisible(false);
  }
}

bool MainWindow::start_program(const std::string& program) {
  if (program.empty()) return false;
  int error = 0;
  // Without a slash, find_last_of gives npos and adding 1 wraps to 0, so the whole string is the
  // name. "/opt/tools/edit" gives "edit".
  const std::string name = program.substr(program.find_last_of('/') + 1);
  return children_.start(program, {name}, error) != 0;
}

void MainWindow::toolbar_click(int position) {
  auto* editor = dynamic_cast<EditorWindow*>(mdi_->currentSubWindow());
  const QString key = buttons_[static_cast<std::size_t>(position)]->data().toString();
  // Goes through the editor's own menu entry, so a button does nothing where that entry is missing
  // or disabled.
  auto trigger = [editor](const char* name) {
    if (editor == nullptr) return;
    if (QAction* entry = editor->action(name); entry != nullptr && entry->isEnabled()) entry->trigger();
  };
  if (key == "New") {
    open_document();
  } else if (key == "Open") {
    file_open();
  } else if (key == "Save") {
    if (editor != nullptr && editor->windowTitle().compare("Messages", Qt::CaseInsensitive) != 0)
      editor->save();
  } else if (key == "Print") {
    trigger("mnuFilePrint");
  } else if (key == "Cut") {
    trigger("mnuEditCut");
  } else if (key == "Copy") {
    trigger("mnuEditCopy");
  } else if (key == "Paste") {
    trigger("mnuEditPaste");
  } else if (key == "DepComp" || key == "IndepComp" || key == "DepSim" || key == "IndepSim") {
    // The order of this list sets the number given to run_command: DepComp is 1, IndepComp 2,
    // DepSim 3 and IndepSim 4.
    static const QStringList kinds{"DepComp", "IndepComp", "DepSim", "IndepSim"};
    if (editor != nullptr) editor->run_command(static_cast<int>(kinds.indexOf(key)) + 1);
  } else if (key == "AllDROM") {
    tile_all_drom_tools();
  } else if (key.startsWith("Util")) {
    // The tooltip is the utility's name as set_tb_menu wrote it. Standard rows are searched first,
    // so a custom entry with the same name as one of them is not reached.
    const std::string tip = buttons_[static_cast<std::size_t>(position)]->toolTip().toStdString();
    IdeSettings& s = state_.settings;
    for (int row = 0; row < static_cast<int>(s.standard_utilities.size()); ++row) {
      if (s.standard_utilities[static_cast<std::size_t>(row)].name == tip) {
        run_standard_utility(row);
        return;
      }
    }
    for (int slot = 0; slot < static_cast<int>(s.custom_utilities.size()); ++slot) {
      const UtilityEntry& entry = s.custom_utilities[static_cast<std::size_t>(slot)];
      if (entry.name != tip) continue;
      // Tested ahead of is_macro_slot, so an undefined macro gets the message instead of being
      // run.
      if (entry.program == kEmptyMacro) {
        dialogs_.message("The macro has not been defined.  You must define a macro before it can be used.",
                         app_title());
      } else if (is_macro_slot(entry.program)) {
        if (editor != nullptr) editor->run_macro(slot);
      } else if (!start_program(entry.program)) {
        dialogs_.message(QString::fromStdString("File " + entry.program + " cannot be found"), app_title());
      }
      return;
    }
  }
}

void MainWindow::toolbar_right_press(const QPoint& at) {
  auto* editor = dynamic_cast<EditorWindow*>(mdi_->currentSubWindow());
  // A macro is recorded through an editor window, so without one the press has no effect.
  if (editor == nullptr) return;
  for (int position = 1; position <= kToolbarButtons; ++position) {
    QAction* button = buttons_[static_cast<std::size_t>(position)];
    QWidget* widget = toolbar_->widgetForAction(button);
    if (widget == nullptr || !button->isVisible()) continue;
    const QRect r = widget->geometry();
    // Both far edges count as inside. A button at left 40 with width 24 takes x from 40 to 64, and
    // a neighbor starting at 64 shares that column; the lower position is tried first.
    if (at.x() < r.left() || at.x() > r.left() + r.width() || at.y() < r.top() ||
        at.y() > r.top() + r.height()) {
      continue;
    }
    const std::string tip = button->toolTip().toStdString();
    const auto& custom = state_.settings.custom_utilities;
    for (int slot = 0; slot < static_cast<int>(custom.size()); ++slot) {
      const UtilityEntry& entry = custom[static_cast<std::size_t>(slot)];
      if (entry.name == tip && is_macro_slot(entry.program)) {
        editor->set_macro(slot);
        // Shows the slot's new state at once on the buttons and in this editor's menu.
        set_tb_menu(editor);
        return;
      }
    }
  }
}

void MainWindow::toolbar_tick() {
  // A tool or utility the IDE started and that has ended leaves no zombie behind.
  children_.reap_ended();
  QMdiSubWindow* child = mdi_->currentSubWindow();
  auto* editor = dynamic_cast<EditorWindow*>(child);
  TickFacts facts;
  if (child != nullptr) {
    facts.child = editor != nullptr                     ? ActiveChild::Editor
                  : child->objectName() == "frmProject" ? ActiveChild::Project
                                                        : ActiveChild::Other;
    facts.caption = child->windowTitle().toStdString();
  }
  if (editor != nullptr) facts.selection = editor->text_control().textCursor().hasSelection();
  const QMimeData* clip = QGuiApplication::clipboard()->mimeData();
  // The clipboard may have no data object at all, hence the null test.
  facts.clipboard_text = clip != nullptr && clip->hasText();
  facts.documents_open = !documents_.isEmpty();

  ToolbarStates states;
  for (int i = 1; i <= kToolbarButtons; ++i) {
    states[static_cast<std::size_t>(i)] = {buttons_[static_cast<std::size_t>(i)]->isVisible(),
                                           buttons_[static_cast<std::size_t>(i)]->isEnabled()};
  }
  // The qualified name is needed: inside the class, plain toolbar_tick would mean this method.
  const TickMenus menus = ide::toolbar_tick(states, last_tool_button_, facts);
  // Starts at 3, so New and Open keep their state whatever the tick decides.
  for (int i = 3; i <= kToolbarButtons; ++i) {
    const auto n = static_cast<std::size_t>(i);
    buttons_[n]->setVisible(states[n].visible);
    const bool utility = i >= kFirstUtilityButton && i <= kLastUtilityButton;
    // A utility that set_tb_menu found unusable stays disabled even when the tick would enable it.
    buttons_[n]->setEnabled(states[n].enabled && (!utility || offered_[n]));
  }
  action("mnuClose")->setEnabled(menus.close_enabled);
  // An empty optional means leave the entry as it is; the same holds for cut, copy and paste
  // below.
  if (menus.print_enabled) action("mnuFilePrint")->setEnabled(*menus.print_enabled);
  if (editor != nullptr) {
    if (menus.cut_copy_enabled) {
      editor->action("mnuEditCut")->setEnabled(*menus.cut_copy_enabled);
      editor->action("mnuEditCopy")->setEnabled(*menus.cut_copy_enabled);
    }
    if (menus.paste_enabled) editor->action("mnuEditPaste")->setEnabled(*menus.paste_enabled);
  }
  if (menus.clear_status) set_status_text(1, "");
  // Reads the lock keys afresh, so a change shows up within about half a second.
  update_keyboard_panels();
  if (editor == nullptr) set_status_text(2, QString());
}

}  // namespace drom::ide
