#pragma once
// The main window of dromstudio: the MDI frame that holds the editor windows and the
// message window, with its menu tree (swapped for the active editor window's), the status
// bar, the common printer, File Open with the recently-used entries, the arrangement of
// the windows, Exit, and the command channel's "Display" that brings it to the front.
#include <QMainWindow>
#include <QPrinter>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "ide/build/compile_runs.hpp"
#include "ide/build/error_messages.hpp"
#include "ide/build/option_letters.hpp"
#include "ide/editor/shell_commands.hpp"
#include "ide/shell/keyboard_locks.hpp"
#include "ide/shell/suite_tools.hpp"
#include "ide/shell/utility_layout.hpp"
#include "platform/child_processes.hpp"
#include "platform/gui/help_index.hpp"
#include "platform/gui/message_list.hpp"
#include "platform/qt/window_fit.hpp"

class QAction;
class QLabel;
class QListWidget;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QTextBrowser;
class QToolBar;
class QTimer;

namespace drom::ide {
class ProjectWindow;
}

namespace drom::ide {

class MainWindow : public QMainWindow, public ShellCommands, public RunHost {
 public:
  MainWindow(IdeState& state, platform::qt::DialogService& dialogs);
  ~MainWindow() override;

  // The load of the frame: menu states, the settings, the recently-used entries, the
  // option file and the message window.
  void load(const FontDefaults& fonts);
  // The message explanations, read once at start-up; a window given none explains every
  // code as "Unknown Error".
  void set_error_messages(ErrorMessageTable table) { error_table_ = std::move(table); }

  // ShellCommands
  IdeState& state() override { return state_; }
  platform::qt::DialogService& dialogs() override { return dialogs_; }
  QPrinter& printer() override { return printer_; }
  EditorWindow* open_document(const QString& file = QString()) override;
  QList<EditorWindow*> documents() const override;
  void document_closed(EditorWindow* window) override;
  void file_open() override;
  void project_open() override;
  void close_project() override;
  void file_exit() override;
  void arrange(int code) override;
  void auto_arrange_windows() override;
  void add_window_list(QMenu& menu) override;
  void help_contents() override;
  void help_search() override;
  void show_help_keyword(const QString& keyword) override;
  void about() override;
  void save_settings() override;
  void set_status_text(int panel, const QString& text) override;
  QString status_text(int panel) const override;
  void keyboard_state_changed() override { update_keyboard_panels(); }
  void set_toolbar_visible(bool visible) override;
  void set_status_bar_visible(bool visible) override;
  bool is_project_open() const override;
  void run_build(int kind) override;
  void export_files() override;
  void options_dialog(const QString& name) override;
  void add_recent(const QString& file) override;

  // RunHost
  gui::MessageList& message_list() override;
  void show_messages(const QStringList& lines) override;
  QWidget* run_parent() override { return this; }
  CompileRuns& runs() { return runs_; }

  // Asks the running suite tool (Wavoria, Stavex) to open `file`; when none answers, starts
  // the tool (<root>/<tool>/<tool>, lower case, "/NoSplash"), which opens nothing then,
  // or says "Unable To Launch" when its program is missing.
  void dde_open_file(const QString& tool, const QString& file) override;

  // The toolbar: buttons by position 1 to 30 (separators at 4, 6, 10, 15 and 29), the
  // click and right-press handlers, and the 500 ms tick that sets the buttons' and a few
  // menu entries' states from the active child window.
  QAction* toolbar_button(int position) const { return buttons_.at(static_cast<std::size_t>(position)); }
  void toolbar_click(int position);
  void toolbar_right_press(const QPoint& at);
  void toolbar_tick();
  int last_tool_button() const { return last_tool_button_; }
  void set_tb_menu(EditorWindow* window) override;
  bool start_program(const std::string& program) override;
  KeystrokeMacros* keystroke_macros() override { return macros_; }

  // The suite's tools: the IDE and the three tools as the quarters of the screen; one
  // standard utility brought up (tiled when it is one of the tools).
  void tile_all_drom_tools() override;
  void run_standard_utility(int row);
  // The screen's size in twips that the tiling halves; a test may fix it.
  void set_screen_twips(double width, double height) { screen_twips_ = {width, height}; }

  // The importers by the object name of their menu entry ("mnuImportAhdl", ...): the
  // file dialog, the converter run with the chosen path, then the design opened. An
  // importer is offered when its converter is there.
  void import_design(const QString& name) override;
  bool importer_available(const QString& name) const override;
  // The project window: made and shown for the current design (enabling Close Project),
  // its tree rebuilt after runs, its font reset by the preferences; it reports its close.
  ProjectWindow* project_window() const { return project_window_; }
  void show_project_window();
  void refresh_project_tree() override;
  void reset_project_font();
  void project_window_closed();
  void set_project_window_visible(bool visible) override;

  // The preferences dialog; OK refreshes the message window's and the project window's
  // fonts and the editor windows.
  void preferences() override;
  // The waveform editor's help, offered when the waveform editor brings its pages.
  void help_simulator() override;
  QString simulator_help() const;

  // The status bar's keyboard panels (INS, CAPS, NUM, SCRL) from the active editor window's
  // typing mode and the keyboard's locks, and its position panel, empty while no editor
  // window is active. Both follow at every tick of the menu-state timer and at every change
  // of the active window. The lock states come from the display unless a test gives its own.
  void update_keyboard_panels();
  void update_position_panel();
  QLabel* keyboard_panel(int index) const { return key_panels_.at(static_cast<std::size_t>(index)); }
  void set_lock_reader(std::function<LockStates()> reader) { lock_reader_ = std::move(reader); }

  // Brings the window to the front (the "Display" command of a second start).
  void display();
  int display_count() const { return display_count_; }

  QMdiArea& mdi_area() { return *mdi_; }
  QMdiSubWindow* message_window() { return message_window_; }
  QAction* action(const QString& name) const;
  QTextBrowser* help_window() { return help_; }
  // Programs the IDE started itself; only these are asked to end when it closes.
  platform::ChildProcesses& children() { return children_; }
  // The place of the window in twips as the settings keep it.
  MainWindowPlace place() const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void build_menus();
  void build_toolbar();
  void place_tool(const SuiteTool& tool, double half_width, double half_height, int row);
  std::pair<double, double> screen_twips() const;
  void build_file_menu();
  void build_other_menus();
  void show_frame_menus();
  void show_menus_of(QMdiSubWindow* window);
  void update_recent_menus();
  void open_recent(int index);
  bool already_open(const QString& file) const;
  void printer_setup();
  void close_active();
  void show_help_page(const QString& page);
  void create_message_window();
  void explain_message(const QString& code);
  void apply_place(const MainWindowPlace& place);
  double twips_per_pixel_x() const;
  double twips_per_pixel_y() const;

  IdeState& state_;
  platform::qt::DialogService& dialogs_;
  QPrinter printer_;
  QMdiArea* mdi_;
  QMdiSubWindow* message_window_ = nullptr;
  QListWidget* messages_ = nullptr;
  std::unique_ptr<gui::MessageList> message_list_;
  CompileRuns runs_{*this};
  ErrorMessageTable error_table_;
  VhdlChoice vhdl_choice_;  // the option dialogs' states, kept between openings
  CompilerChoice compiler_choice_;
  QToolBar* toolbar_;
  std::array<QLabel*, 2> panels_{};
  std::array<QLabel*, 4> key_panels_{};  // INS, CAPS, NUM, SCRL
  std::function<LockStates()> lock_reader_ = read_keyboard_locks;
  QList<QMenu*> frame_menus_;
  std::array<QAction*, 6> recent_{};
  QAction* recent_bar_ = nullptr;
  QList<EditorWindow*> documents_;
  QTextBrowser* help_ = nullptr;  // the help window, a HelpBrowser
  platform::qt::DialogFitter dialog_fitter_;
  gui::HelpIndex help_index_;
  platform::ChildProcesses children_;
  std::array<QAction*, kToolbarButtons + 1> buttons_{};  // [0] unused
  std::array<bool, kToolbarButtons + 1> offered_{};      // a utility button's program is there
  int last_tool_button_ = 0;
  QTimer* tb_menu_timer_ = nullptr;
  KeystrokeMacros* macros_ = nullptr;
  ProjectWindow* project_window_ = nullptr;
  std::optional<std::pair<double, double>> screen_twips_;
  int display_count_ = 0;
  bool unloaded_ = false;
};

}  // namespace drom::ide
