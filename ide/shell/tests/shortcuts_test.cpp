// The menu keys of the IDE's windows: for the main window alone, with an editor window
// active, and with the message window or the project window active (both show the main
// window's menus), every key of the menu bar is given once, and pressing it runs its
// entry without a warning about an ambiguous key.
#include <QAction>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <map>

#include "ide/shell/project_window.hpp"
#include "ide/shell/tests/frame_fixture.hpp"

namespace drom::ide::testing {
namespace shortcuts_test {

QStringList g_warnings;

void collect_warning(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type == QtWarningMsg || type == QtCriticalMsg) g_warnings << text;
}

void collect_entries(const QMenu& menu, QList<QAction*>& entries) {
  for (QAction* entry : menu.actions()) {
    if (entry->menu() != nullptr) {
      collect_entries(*entry->menu(), entries);
    } else if (!entry->shortcuts().isEmpty()) {
      entries << entry;
    }
  }
}

// The entries with keys of the menus the main window shows, by their keys.
std::map<QString, QAction*> menu_keys(QMainWindow& window) {
  QList<QAction*> entries;
  for (QAction* top : window.menuBar()->actions()) {
    if (top->menu() != nullptr) collect_entries(*top->menu(), entries);
  }
  std::map<QString, QAction*> keys;
  for (QAction* entry : entries) {
    for (const QKeySequence& key : entry->shortcuts()) {
      const auto [at, fresh] = keys.emplace(key.toString(), entry);
      EXPECT_TRUE(fresh) << key.toString().toStdString() << " is the key of "
                         << at->second->objectName().toStdString() << " and "
                         << entry->objectName().toStdString();
    }
  }
  return keys;
}

// Checks the keys of the menus shown against `expected` (key, entry), then presses each key
// of an enabled entry in `focus` and checks that the entry, and only it, ran. The entries'
// commands are disconnected first: this checks the keys, not the commands.
void check_keys(QMainWindow& window, QWidget& focus, const std::map<std::string, std::string>& expected) {
  const std::map<QString, QAction*> keys = menu_keys(window);
  std::map<std::string, std::string> names;
  for (const auto& [key, entry] : keys) names.emplace(key.toStdString(), entry->objectName().toStdString());
  EXPECT_EQ(names, expected);
  focus.activateWindow();
  focus.setFocus();
  QCoreApplication::processEvents();
  for (const auto& [key, entry] : keys) {
    SCOPED_TRACE(key.toStdString());
    if (!entry->isEnabled()) continue;  // a disabled entry runs nothing
    QObject::disconnect(entry, &QAction::triggered, nullptr, nullptr);
    QSignalSpy fired(entry, &QAction::triggered);
    g_warnings.clear();
    QTest::keySequence(&focus, QKeySequence(key));
    EXPECT_EQ(fired.count(), 1) << entry->objectName().toStdString();
    EXPECT_TRUE(g_warnings.filter("Ambiguous").isEmpty()) << g_warnings.join("\n").toStdString();
  }
}

class Shortcuts : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    previous_ = qInstallMessageHandler(collect_warning);
  }
  void TearDown() override {
    qInstallMessageHandler(previous_);
    FrameTest::TearDown();
  }
  QtMessageHandler previous_ = nullptr;
};

// The main window's menus: File, Open and File, Print.
const std::map<std::string, std::string> kFrameKeys = {{"Ctrl+O", "mnuFileOpen"}, {"Ctrl+P", "mnuFilePrint"}};

TEST_F(Shortcuts, MainWindowAloneAndWithItsOwnChildren) {
  check_keys(*window_, *window_->message_window()->widget(), kFrameKeys);
  write_bytes(file("k.pld"), "PIN 1 = a;\n");
  open("k.pld");  // a design shows the project window
  ASSERT_NE(window_->project_window(), nullptr);
  for (QMdiSubWindow* child :
       {window_->message_window(), static_cast<QMdiSubWindow*>(window_->project_window())}) {
    SCOPED_TRACE(child->objectName().toStdString());
    window_->mdi_area().setActiveSubWindow(child);
    QCoreApplication::processEvents();
    check_keys(*window_, *child->widget(), kFrameKeys);
  }
}

TEST_F(Shortcuts, EditorWindow) {
  write_bytes(file("k.pld"), "PIN 1 = a;\n");
  EditorWindow* editor = open("k.pld");
  window_->mdi_area().setActiveSubWindow(editor);
  QCoreApplication::processEvents();
  const std::map<std::string, std::string> keys = {
      {"Ctrl+O", "mnuFileOpen"},
      {"Ctrl+S", "mnuFileSave"},
      {"Ctrl+P", "mnuFilePrint"},
      {"Ctrl+Z", "mnuEditUndo"},
      {"Ctrl+X", "mnuEditCut"},
      {"Ctrl+C", "mnuEditCopy"},
      {"Ctrl+V", "mnuEditPaste"},
      {"Ctrl+F", "mnuFind"},
      {"F3", "mnuNext"},
      {"Ctrl+R", "mnuReplace"},
      {"Ctrl+I", "mnuInsertMacroRef"},
      {"Ctrl+W", "mnuCompiler"},
      {"Ctrl+D", "mnuOptionsDevices"},
      {"Ctrl+L", "mnuSimulator"},
      {"Ctrl+E", "mnuVhdl"},
      {"F9", "mnuRunDepCompile"},
      {"Ctrl+F9", "mnuRunIndepCompile"},
      {"F7", "mnuRunDepSimulate"},
      {"Ctrl+F7", "mnuRunIndepSimulate"},
      {"F11", "mnuRunVhdlCompile"},
      {"Ctrl+F11", "mnuRunVhdlAnalysis"},
  };
  check_keys(*window_, editor->text_control(), keys);
  // The keys of the text control that the menus take did not reach it.
  EXPECT_EQ(editor->text(), "PIN 1 = a;\n");
}

}  // namespace shortcuts_test
}  // namespace drom::ide::testing
