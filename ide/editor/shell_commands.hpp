#pragma once
// What an editor window asks of the IDE's main window: the shared state and dialogs, the
// frame's own commands that the editor's menu entries hand on, and the services the
// editor uses (opening documents, the status bar, the toolbar and status bar toggles).
// The main window implements it; tests may too.
#include <QString>
#include <string>

#include "ide/shell/ide_state.hpp"
#include "platform/qt/dialog_service.hpp"

class QMenu;
class QPrinter;

namespace drom::ide {

class EditorWindow;
class KeystrokeMacros;

class ShellCommands {
 public:
  virtual ~ShellCommands() = default;

  virtual IdeState& state() = 0;
  virtual platform::qt::DialogService& dialogs() = 0;
  virtual QPrinter& printer() = 0;

  // Opens a file in a new editor window, or a new untitled text without a name.
  virtual EditorWindow* open_document(const QString& file = QString()) = 0;
  // The open editor windows, in the order they were opened.
  virtual QList<EditorWindow*> documents() const = 0;
  // An editor window has closed (its close was not refused).
  virtual void document_closed(EditorWindow* window) = 0;

  // The frame's commands that the editor's entries of the same name hand on.
  virtual void file_open() = 0;
  virtual void project_open() = 0;
  virtual void close_project() = 0;
  virtual void file_exit() = 0;
  virtual void arrange(int code) = 0;  // 0 cascade, 1 tile horizontally, 2 vertically, 3 icons
  virtual void auto_arrange_windows() = 0;
  // Appends the list of the frame's open windows to a Window menu.
  virtual void add_window_list(QMenu& menu) { (void)menu; }
  virtual void help_contents() = 0;
  virtual void help_search() = 0;
  virtual void show_help_keyword(const QString& keyword) = 0;
  virtual void about() = 0;
  virtual void save_settings() = 0;

  // Status bar panels 1 (messages) and 2 (position), and the bars' visibility.
  virtual void set_status_text(int panel, const QString& text) = 0;
  virtual QString status_text(int panel) const = 0;
  // An editor window's typing mode changed (Insert): the status bar's INS panel follows.
  virtual void keyboard_state_changed() {}
  virtual void set_toolbar_visible(bool visible) = 0;
  virtual void set_status_bar_visible(bool visible) = 0;
  virtual bool is_project_open() const = 0;

  // A compile or simulate run of the current project: 1 device-dependent compile,
  // 2 independent compile, 3 dependent simulate, 4 independent simulate. Returns when the
  // run is over.
  virtual void run_build(int kind) { (void)kind; }
  // An option dialog: "Compiler", "Simulator", "VHDL" or "Devices".
  virtual void options_dialog(const QString& name) { (void)name; }
  // File, Export: the export dialog, then the device-independent compilation.
  virtual void export_files() {}
  // Rebuilds the project window's tree (when there is one).
  virtual void refresh_project_tree() {}

  // The Utilities menu and the toolbar's utility buttons rebuilt from the settings for
  // `window`.
  virtual void set_tb_menu(EditorWindow* window) { (void)window; }
  // Lays out the IDE and the suite's tools as the four quarters of the screen.
  virtual void tile_all_drom_tools() {}
  // Starts a utility program without waiting for it; false when it cannot be started.
  virtual bool start_program(const std::string& program) {
    (void)program;
    return false;
  }
  // An importer of the File menu by its entry's name ("mnuImportAhdl", ...), and whether
  // its converter is installed.
  virtual void import_design(const QString& name) { (void)name; }
  virtual bool importer_available(const QString& name) const {
    (void)name;
    return false;
  }
  // Shows or hides the project window (the editor's View, Project).
  virtual void set_project_window_visible(bool visible) { (void)visible; }
  // The preferences dialog "DROMSTUDIO Settings", shown modally.
  virtual void preferences() {}
  // The waveform editor's help book.
  virtual void help_simulator() {}
  // The six keystroke macro slots of the program; none when the host keeps none.
  virtual KeystrokeMacros* keystroke_macros() { return nullptr; }
  // Puts a file at the head of the recently-used files and refreshes their menu entries.
  virtual void add_recent(const QString& file) { (void)file; }
  // Replaces the lines of the message window with `lines` (a tool's own messages).
  virtual void show_messages(const QStringList& lines) { (void)lines; }
};

}  // namespace drom::ide
