/*
 * Each test gets its own directories and a FakeShell whose state points into them.
 * EditorTest::open writes a file there and hands it to FakeShell::open_document, which reads it
 * back into a real EditorWindow. run_find arms when_modal before it calls the command, because the
 * command does not return while its dialog is open. Results are then read from the editor, from
 * the answering dialogs and from the shell's public members.
 */
#pragma once
// Test support of the editor's command tests: a shell that holds the editor windows in an
// MDI area over a scratch installation (<root>/dromstudio with its Macro and Utility
// directories, a working directory), answers dialogs from a script, and a driver that acts
// on a modal dialog once the command under test has shown it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QMdiArea>
#include <QPrinter>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>

#include "ide/editor/document_text.hpp"
#include "ide/editor/editor_window.hpp"
#include "ide/editor/find_dialog.hpp"
#include "ide/editor/shell_commands.hpp"
#include "platform/qt/answering_dialogs.hpp"
#include "platform/qt/tests/scratch.hpp"

namespace drom::ide::testing {

namespace fs = std::filesystem;

// Binary mode keeps line ends as they are on disk. A file that cannot be opened reads as an empty
// string, the same as an empty file.
inline std::string read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary, so the file is flushed and closed when the statement ends and can be
// read at once. Existing content is replaced.
inline void write_bytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Calls `drive` with the modal dialog named `name` once it is shown; `drive` must close it.
inline void when_modal(const QString& name, std::function<void(QDialog&)> drive) {
  // Polling is needed because the caller is blocked in the dialog's own event loop, where timers
  // still fire. Call this before the command that opens the dialog.
  auto* timer = new QTimer;
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, [timer, name, drive] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    // Other modal dialogs are passed over and the next tick looks again, so only the named one is
    // driven.
    if (dialog == nullptr || !dialog->isVisible() || dialog->objectName() != name) return;
    // Stopped before `drive` runs: if that spins another event loop, a further tick would drive
    // the dialog twice. The timer is still inside its own signal here, so it is deleted later
    // rather than at once.
    timer->stop();
    timer->deleteLater();
    drive(*dialog);
  });
  timer->start();
}

// Runs Find or Replace of `editor` with the dialog filled in as given, closed by `button`
// ("OK", "ChangeAll" or "Cancel").
inline void run_find(EditorWindow& editor, bool replace, const QString& wanted, const QString& replacement,
                     bool match_case, bool whole, bool prompt, const QString& button) {
  // The arguments are captured by copy because the timer keeps the lambda. The object name is what
  // justifies the cast to FindDialog below.
  when_modal(replace ? "frmReplace" : "frmFindText", [=](QDialog& dialog) {
    auto& find = static_cast<FindDialog&>(dialog);
    find.findChild<QComboBox*>("Combo1")->setEditText(wanted);
    // Only Replace uses Combo2 and chkPrompt; for Find, `replacement` and `prompt` are ignored.
    if (replace) find.findChild<QComboBox*>("Combo2")->setEditText(replacement);
    find.findChild<QCheckBox*>("chkCase")->setChecked(match_case);
    find.findChild<QCheckBox*>("chkWhole")->setChecked(whole);
    if (replace) find.findChild<QCheckBox*>("chkPrompt")->setChecked(prompt);
    platform::qt::testing::save_screenshot(find, replace ? "Editor.ReplaceDialog" : "Editor.FindDialog");
    // Pass one of the three names exactly: any other string leaves the dialog open and the command
    // waiting in it.
    if (button == "OK") find.ok();
    if (button == "ChangeAll") find.change_all();
    if (button == "Cancel") find.cancel();
  });
  if (replace) {
    editor.replace();
  } else {
    editor.find();
  }
}

// Stands in for the main window. Calls a test wants to check are counted or recorded in public
// members, and the rest do nothing.
class FakeShell : public ShellCommands {
 public:
  // A child widget is visible only if its parents are, so the area is shown before any editor is
  // put into it.
  FakeShell() { area_.show(); }
  ~FakeShell() override {
    // Closing is a separate step after this loop because document_closed removes entries from
    // windows_, the list being walked here.
    for (EditorWindow* window : windows_) window->set_dirty(false);
    area_.closeAllSubWindows();
  }
  IdeState& state() override { return state_; }
  platform::qt::DialogService& dialogs() override { return dialogs_; }
  QPrinter& printer() override { return printer_; }
  EditorWindow* open_document(const QString& file = QString()) override {
    auto* window = new EditorWindow(*this);
    // The id counter rises for every document, the untitled counter only for those without a file.
    // From zero, an untitled, a named and another untitled document get ids 1, 2 and 3, and the
    // untitled ones are called "Untitled 1" and "Untitled 2".
    window->set_id(++state_.document_counter);
    windows_ << window;
    area_.addSubWindow(window);
    if (file.isEmpty()) {
      window->setWindowTitle(QStringLiteral("Untitled %1").arg(++state_.untitled_counter));
    } else {
      window->set_source_file(file);
      window->setWindowTitle(file);
      int error = 0;
      // If the file cannot be read, the window still opens under its name, without loaded text.
      if (const auto text = read_text_file(file, error)) window->load_text(text->text);
      if (file.endsWith(".pld", Qt::CaseInsensitive)) window->load_symbols();
    }
    window->show();
    // Cleared last, after loading, so a dirty flag seen later comes from the command under test.
    window->set_dirty(false);
    return window;
  }
  QList<EditorWindow*> documents() const override { return windows_; }
  void document_closed(EditorWindow* window) override { windows_.removeAll(window); }
  void file_open() override {}
  void project_open() override {}
  void close_project() override { ++closed_projects; }
  void file_exit() override {}
  void arrange(int) override {}
  void auto_arrange_windows() override {}
  void help_contents() override {}
  void help_search() override {}
  void show_help_keyword(const QString& keyword) override { help_keywords << keyword; }
  void about() override {}
  void save_settings() override {}
  // Panel 2 has the second slot; every other number shares the first.
  void set_status_text(int panel, const QString& text) override { status_[panel == 2 ? 1 : 0] = text; }
  QString status_text(int panel) const override { return status_[panel == 2 ? 1 : 0]; }
  void set_toolbar_visible(bool) override {}
  void set_status_bar_visible(bool) override {}
  bool is_project_open() const override { return false; }
  void add_recent(const QString& file) override { recent << file; }
  void show_messages(const QStringList& lines) override { shown_messages = lines; }

  IdeState state_;
  platform::qt::AnsweringDialogs dialogs_;
  QPrinter printer_;
  QMdiArea area_;
  QList<EditorWindow*> windows_;
  QString status_[2];
  QStringList help_keywords, recent, shown_messages;
  int closed_projects = 0;
};

// textCursor() returns a copy, so the moved cursor has to be set again to take effect.
inline void set_caret_end(EditorWindow& editor) {
  QTextCursor cursor = editor.text_control().textCursor();
  cursor.movePosition(QTextCursor::End);
  editor.text_control().setTextCursor(cursor);
}

// A scratch installation and working directory per test, removed afterwards.
class EditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string scratch = platform::qt::testing::scratch_root();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Suite and test name together keep tests apart, for example "FindCommands.HelpKeys".
    base_ = scratch + "/" + info->test_suite_name() + "." + info->name();
    // Clears what an interrupted run left behind; copy_file below throws if its target already
    // exists.
    fs::remove_all(base_);
    root_ = base_ + "/root";
    work_ = base_ + "/work";
    fs::create_directories(root_ + "/dromstudio/Macro");
    fs::create_directories(root_ + "/dromstudio/Utility");
    fs::create_directories(work_);
    fs::copy_file(DROM_SOURCE_DIR "/data/macros/gates.mac", root_ + "/dromstudio/Macro/gates.mac");
    shell_ = std::make_unique<FakeShell>();
    IdeState& state = shell_->state_;
    state.layout.install_dir = root_;
    // The program and utility directories end in a slash, while install_dir and work_dir do not;
    // file() adds its own.
    state.layout.program_dir = root_ + "/dromstudio/";
    state.layout.utility_dir = root_ + "/dromstudio/Utility/";
    state.settings.work_dir = work_;
    state.settings.editor_font = {"DejaVu Sans Mono", 10, false, false, 0};
    state.options.keywords = default_keywords();
  }
  void TearDown() override {
    // The shell goes first, so its windows close while their files still exist. Window pointers
    // from open() are invalid afterwards.
    shell_.reset();
    fs::remove_all(base_);
  }
  std::string file(const std::string& name) const { return work_ + "/" + name; }
  EditorWindow* open(const std::string& name, const std::string& text) {
    write_bytes(file(name), text);
    return shell_->open_document(QString::fromStdString(file(name)));
  }
  platform::qt::AnsweringDialogs& dialogs() { return shell_->dialogs_; }

  std::string base_, root_, work_;
  std::unique_ptr<FakeShell> shell_;
};

}  // namespace drom::ide::testing
