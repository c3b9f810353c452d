#pragma once
// The main window of dromstudio: the MDI frame that holds the editor windows and the
// message window, with its menu tree (swapped for the active editor window's), the status
// bar, the common printer, File Open with the recently-used entries, the arrangement of
// the windows, Exit, and the command channel's "Display" that brings it to the front.
#include <QMainWindow>
#include <QPrinter>
#include <array>
#include <memory>
#include <optional>

#include "ide/build/compile_runs.hpp"
#include "ide/build/error_messages.hpp"
#include "ide/build/option_letters.hpp"
#include "ide/build/message_list.hpp"
#include "ide/editor/shell_commands.hpp"
#include "ide/shell/help_index.hpp"
#include "platform/child_processes.hpp"

class QAction;
class QLabel;
class QListWidget;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QTextBrowser;
class QToolBar;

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
  void help_contents() override;
  void help_search() override;
  void show_help_keyword(const QString& keyword) override;
  void about() override;
  void save_settings() override;
  void set_status_text(int panel, const QString& text) override;
  QString status_text(int panel) const override;
  void set_toolbar_visible(bool visible) override;
  void set_status_bar_visible(bool visible) override;
  bool is_project_open() const override;
  void run_build(int kind) override;
  void export_files() override;
  void options_dialog(const QString& name) override;
  void add_recent(const QString& file) override;

  // RunHost
  MessageList& message_list() override;
  QWidget* run_parent() override { return this; }
  CompileRuns& runs() { return runs_; }

  // Asks the running suite tool (Wavoria, Stavex) to open `file`; when none answers, starts
  // the tool (<root>/<tool>/<tool>, lower case, "/NoSplash"), which opens nothing then,
  // or says "Unable To Launch" when its program is missing.
  void dde_open_file(const QString& tool, const QString& file) override;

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

 private:
  void build_menus();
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
  std::unique_ptr<MessageList> message_list_;
  CompileRuns runs_{*this};
  ErrorMessageTable error_table_;
  VhdlChoice vhdl_choice_;  // the option dialogs' states, kept between openings
  CompilerChoice compiler_choice_;
  QToolBar* toolbar_;
  std::array<QLabel*, 2> panels_{};
  QList<QMenu*> frame_menus_;
  std::array<QAction*, 6> recent_{};
  QAction* recent_bar_ = nullptr;
  QList<EditorWindow*> documents_;
  QTextBrowser* help_ = nullptr;
  HelpIndex help_index_;
  platform::ChildProcesses children_;
  int display_count_ = 0;
  bool unloaded_ = false;
};

}  // namespace drom::ide
