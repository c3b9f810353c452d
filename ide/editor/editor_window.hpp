#pragma once
// The editor window: an MDI child of the main window holding one text in a text control,
// with the whole menu of the IDE, which the frame shows while the window is active. Most
// entries hand their command to the main window (ShellCommands); the window itself saves,
// closes (asking about unsaved changes), finds the next match, keeps the highlighting up
// to date while the user types, and shows the line and column in the status bar.
#include <QMdiSubWindow>
#include <QString>
#include <array>
#include <optional>

#include "ide/editor/edit_history.hpp"
#include "ide/editor/line_ends.hpp"
#include "ide/editor/symbol_table.hpp"
#include "ide/editor/syntax_highlighter.hpp"
#include "ide/shell/recent_files.hpp"

class QAction;
class QDialog;
class QMenu;
class QTextEdit;
class QTimer;

namespace drom::ide {

class ShellCommands;

class EditorWindow : public QMdiSubWindow {
 public:
  explicit EditorWindow(ShellCommands& shell, QWidget* parent = nullptr);
  ~EditorWindow() override;

  int id() const { return id_; }
  void set_id(int id) { id_ = id; }
  // The window's file (empty for an untitled text); the caption shows it too.
  const QString& source_file() const { return source_file_; }
  void set_source_file(const QString& path) { source_file_ = path; }
  bool dirty() const { return dirty_; }
  void set_dirty(bool dirty) { dirty_ = dirty; }
  // Whether the file ends its lines with CR LF; saving keeps that.
  // The line ends of the file the text was read from, which a save keeps.
  void set_line_ends(LineEnds ends) { line_ends_ = std::move(ends); }
  // The next save asks before it replaces the window's file (a new design whose name an
  // existing file has).
  void set_confirm_replace(bool confirm) { confirm_replace_ = confirm; }
  bool untitled() const;
  QTextEdit& text_control() { return *text_; }

  // Replaces the text (a load: not a change of the document).
  void load_text(const QString& text);
  QString text() const;

  // Colours the keywords and comments of a design source (nothing for other texts).
  void highlight_syntax(std::optional<int> start = std::nullopt, std::optional<int> end = std::nullopt);
  // Gives the whole text the font and colour, and the text control the font.
  void update_font(const QString& name, int size, std::int32_t color, bool bold, bool italic);

  // Saving: false when nothing was written (a failure, reported, or a cancelled Save As).
  bool save_file();
  bool save_file_as();
  // Save for a file, Save As for an untitled text.
  bool save();

  // The Edit menu. Undo takes back the last change of the text (a command, or a run of
  // typing) and Redo makes it again; colouring is no change of the text. Paste puts a
  // schematic sheet in the place of the sheet of its name when the text holds that sheet
  // with both its comments.
  void undo();
  void redo();
  void cut();
  void copy();
  void paste();
  void find();
  void replace();
  // Pastes what an insert dialog left on the clipboard at the caret, colours the inserted
  // part and leaves the caret before it.
  void paste_inserted();
  // Runs an insert dialog modally, then pastes its text and colours the whole text.
  void insert_from_dialog(QDialog& dialog);
  void insert_macro_reference();
  void insert_macro_definition();
  // The declared signal names: the scan adds to the list, the update empties it first.
  void load_symbols();
  void update_symbols();
  const SymbolTable& symbols() const { return symbols_; }
  // File, Print.
  void print();
  // Utilities, PadSync, with the option 'f', 'b' or 'p'.
  void run_padsync(char option);
  QString padsync_program() const;
  // The design's device for Padsync: the one of Options > Devices, or with "Device In File"
  // the one the design source names ("&" when it names none).
  std::string padsync_device() const;

  void find_next();
  // Edit, Insert Table: the truth-table editor, then its statement pasted at the caret.
  void insert_table();
  // Utilities, Chipsplit: the partitioning parameters, window and library viewer.
  void setup_partitioning();
  void run_partitioning();
  void show_partition_library();
  // File, Import, Schematic Netlist: converts a netlist with the converter of the
  // Parlance directory and opens the design it leaves beside the netlist.
  void import_netlist();
  QString netlist_converter() const;
  // The search primitive: `text` between `start` and `end` (-1: the end of the text) with
  // the options 2 (whole word), 4 (match case) and 8 (leave the selection); the match
  // becomes the selection unless 8 is given. The match's position, -1 when none.
  static constexpr int kWholeWord = 2, kMatchCase = 4, kNoSelect = 8;
  int find_text(const QString& wanted, int start, int end, int options);
  void update_recent_files(const RecentFiles& files);
  void set_project_checked(bool checked);
  void set_close_project_enabled(bool enabled);
  void status_tick();
  // Puts this window's line and column into the status bar: `always`, or when they changed
  // since this window last put them there.
  void show_position(bool always);
  // The Run menu's compile and simulate commands (kinds as ShellCommands::run_build): the
  // save check, for the dependent compile the project check, the run, the project tree.
  void run_command(int kind);

  // The Utilities entries and macro slots (the slot is the custom utility's row, 0 to 5):
  // the chosen entry 1 to 13, "Clear Macro", defining a slot and running one.
  static constexpr int kUtilityEntries = 13;
  void utility_tool_click(int index);
  void clear_macro_click();
  void set_macro(int slot);
  void run_macro(int slot);
  bool clear_macro_pending() const { return clear_macro_; }

  // Asks about unsaved changes (Yes saves): false when the window is to stay open. A
  // window that has been asked closes afterwards without asking again, so that the main
  // window can ask every window before it closes any.
  bool ask_to_close();
  void close_unasked();

  // The window's menus, in menu-bar order, for the frame to show while it is active.
  const QList<QMenu*>& menus() const { return menus_; }
  QMenu* edit_menu() const { return edit_menu_; }
  QAction* action(const QString& name) const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void build_menus();
  void build_file_menu();
  void build_edit_menu();
  void build_view_menu();
  void build_other_menus();
  void build_chipsplit_menu(QMenu* menu);
  QAction* add(QMenu* menu, const QString& name, const QString& caption, std::function<void()> run = {},
               const QKeySequence& shortcut = {});
  void view_project();
  void choose_font();
  void printer_setup();
  void open_recent(int index);
  bool query_unload();
  // Makes one undo step of every change of the text until the step ends.
  class EditStep {
   public:
    explicit EditStep(EditorWindow& window) : history_(window.history_) { history_.begin_step(); }
    ~EditStep() { history_.end_step(); }
    EditStep(const EditStep&) = delete;
    EditStep& operator=(const EditStep&) = delete;

   private:
    EditHistory& history_;
  };
  void text_changed(int from);
  void apply_changes(const std::vector<TextChange>& changes);
  bool has_menu_shortcut(const QKeySequence& keys) const;
  // Runs the enabled entry of the key; false when there is none.
  bool run_shortcut(const QKeySequence& keys);
  bool save_check();
  bool project_check();
  void refresh_project_list();
  void highlight_at_caret();
  void apply(const std::vector<ColorSpan>& spans);
  void build_utility_entries(QMenu* utilities);
  void start_program_of(const std::string& program);
  void set_whole_text(const QString& replacement);
  void copy_macro_library(const QString& name);

  ShellCommands& shell_;
  QTextEdit* text_;
  QTimer* status_timer_;
  int id_ = 0;
  QString source_file_;
  bool dirty_ = false;
  LineEnds line_ends_;
  bool confirm_replace_ = false;
  SymbolTable symbols_;
  bool highlighting_ = false;
  EditHistory history_;
  QString shadow_;          // the text as the history last saw it
  bool replaying_ = false;  // an undo or redo changes the text
  bool asked_ = false;      // the main window has asked already: closing asks no more
  TypingState typing_;
  QString status_text_;
  QList<QMenu*> menus_;
  QMenu* edit_menu_ = nullptr;
  std::array<QAction*, 6> recent_{};
  QAction* recent_bar_ = nullptr;
  bool clear_macro_ = false;  // the next macro slot chosen is emptied
};

// The arguments of Padsync: the option, the device ("virtual" when none is chosen) and the
// design without its extension.
std::vector<std::string> padsync_arguments(char option, const std::string& device, const std::string& design);

// The key code of the platform's key table for a Qt key (0 for keys it does not name),
// for the test of keys that do not change the text.
int platform_key_code(int qt_key);

}  // namespace drom::ide
