// The menu keys of the IDE's windows: for the main window alone, with an editor window
// active, and with the message window or the project window active (both show the main
// window's menus), every key of the menu bar is given once, and pressing it runs its
// entry without a warning about an ambiguous key.
#include <QAction>
#include <QMdiArea>
#include <QMenuBar>
#include <QTextEdit>
#include <map>

#include "ide/shell/project_window.hpp"
#include "ide/shell/tests/frame_fixture.hpp"
#include "platform/qt/tests/menu_keys.hpp"

namespace drom::ide::testing {
namespace shortcuts_test {

// Checks the keys of the menus the main window shows against `expected` (key, entry), then
// presses each key of an enabled entry in `focus` with the entries' commands disconnected:
// this checks the keys, not the commands.
void check_keys(QMainWindow& window, QWidget& focus, const std::map<std::string, std::string>& expected) {
  std::map<std::string, std::string> names;
  for (const auto& [key, entry] : platform::qt::testing::menu_keys(*window.menuBar()))
    names.emplace(key.toStdString(), entry->objectName().toStdString());
  EXPECT_EQ(names, expected);
  platform::qt::testing::MenuKeyPresses presses;
  presses.disconnect_commands = true;
  platform::qt::testing::expect_menu_keys_reach_their_entries(window, focus, *window.menuBar(), presses);
}

using Shortcuts = FrameTest;

// The main window's menus: File, Open, File, Print and Options, Compiler.
const std::map<std::string, std::string> kFrameKeys = {
    {"Ctrl+O", "mnuFileOpen"}, {"Ctrl+P", "mnuFilePrint"}, {"Ctrl+W", "mnuCompiler"}};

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
      {"Ctrl+Y", "mnuEditRedo"},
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
