#pragma once
// The waveform editor's frame: a multiple-document window holding the waveform documents
// and the .si text editors, the menus shown while no child is active, the two toolbars
// kept in step with the active child every 500 ms, the status bar, the recently used
// files, the settings, the runs of the kernels and the commands other programs send on
// the channel "Wavoria|frmMain".
//
// A command from another program is acknowledged as soon as it arrives and carried out
// afterwards from the event loop, one at a time, never while a run or another command is
// under way: no client waits on a question the frame asks.
#include <QMainWindow>
#include <QPrinter>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/child_processes.hpp"
#include "platform/qt/dialog_service.hpp"
#include "platform/qt/window_fit.hpp"
#include "waveform/document/read_report.hpp"
#include "waveform/frame/help_viewer.hpp"
#include "waveform/frame/text_editor.hpp"
#include "waveform/frame/wave_paths.hpp"
#include "waveform/frame/wave_runs.hpp"
#include "waveform/frame/wave_settings.hpp"
#include "waveform/view/document_window.hpp"
#include "waveform/view/frame_services.hpp"

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QMenuBar;
class QStackedWidget;
class QTimer;
class QToolBar;

namespace drom::wavoria {

inline constexpr char kWaveTopic[] = "Wavoria|frmMain";

class FrameWindow : public QMainWindow, public waveview::FrameServices, public EditorHost {
 public:
  FrameWindow(WavePaths paths, platform::qt::DialogService& dialogs);
  ~FrameWindow() override;

  // MDIForm_Load: settings, grid on, recent files, the command line's file.
  void Load(const std::vector<std::string>& command_line);

  // The channel's commands: taken at once, carried out from the event loop.
  bool ReceiveCommand(const QString& command);
  // Carries out one command now (the queue calls it).
  void ExecuteCommand(const QString& command);
  std::size_t PendingCommands() const { return pending_.size(); }

  // Opening and creating documents.
  void OpenFile(const std::string& path) override;
  void NewDesign();
  void LoadEditor(const std::string& path, bool temporary) override;
  void FileOpen() override;
  void FileNew() override { NewDesign(); }

  // Toolbars.
  void TimerTick();
  void ToolbarButton(const QString& key);
  void EditToolbarButton(const QString& key);
  void ReturnDROM();
  QToolBar& toolbar() const { return *toolbar_; }
  QToolBar& edit_toolbar() const { return *edit_toolbar_; }
  QAction* button(const QString& key) const;
  QAction* edit_button(const QString& key) const;
  QAction* frame_action(const QString& name) const;
  QMenuBar& frame_menu_bar() const { return *frame_menus_; }
  QMenuBar* active_menu_bar() const;

  // The children, by their ID.
  int ChildCount() const { return static_cast<int>(children_.size()); }
  waveview::DocumentWindow* ActiveDocument() const;
  EditorWindow* ActiveEditor() const;
  std::vector<waveview::DocumentWindow*> Documents() const;
  std::vector<EditorWindow*> Editors() const;
  QMdiArea& mdi() const { return *mdi_; }

  WaveSettings& wave_settings() { return settings_; }
  WaveRuns& runs() { return runs_; }
  HelpViewer& help() { return help_; }
  const WavePaths& paths() const { return paths_; }
  bool Busy() const { return runs_.running() || busy_ > 0; }

  // Runs the frame's own dialogs (Design Properties, Select Library, About): exec()
  // unless a test scripts them.
  using DialogRunner = std::function<void(QDialog&)>;
  void set_dialog_runner(DialogRunner runner) { run_dialog_ = std::move(runner); }
  // Starts the IDE when ReturnDROM finds none running (tests give a fake).
  using ProgramStarter = std::function<bool(const std::string& program)>;
  void set_program_starter(ProgramStarter starter) { start_program_ = std::move(starter); }

  // FrameServices and EditorHost.
  std::string StatusText() const override;
  void SetStatusText(const std::string& text) override;
  void EnableToolbarButton(const std::string& key, bool enabled) override;
  bool ToolbarVisible() const override;
  void SetToolbarVisible(bool visible) override;
  bool StatusBarVisible() const override;
  void SetStatusBarVisible(bool visible) override;
  std::string RecentFile(int position) const override;
  bool HelpContents() override;
  void HelpKeyword(const std::string& keyword) override;
  void ShowAbout() override;
  wavedoc::cSignals& DesignSignals(const waveview::DocumentWindow& window) override;
  waveview::ViewSettings& Settings() override { return settings_.view; }
  void WindowClosed(int id) override;
  void RunSimulator(waveview::DocumentWindow& window) override;
  void CompileAndSimulate(waveview::DocumentWindow& window) override;
  void SetLibrary() override;
  // A compile run of a design source (the open and new commands' offer).
  bool RunCompile(const std::string& design);
  QPrinter& Printer() override { return printer_; }
  void EnableEditSave(bool enabled) override;
  waveview::DocumentWindow* DocumentShowing(const QString& caption) override;
  void ReloadDocument(waveview::DocumentWindow& window, const std::string& path) override;
  void EditorClosed(int id) override { WindowClosed(id); }
  void ActivateDocument(waveview::DocumentWindow& window) override;

  // The recently used files: AddMRU and SetMRU.
  void AddMRU(const std::string& path);
  void ShowMRU();
  void SetMRU();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  struct Child {
    QMdiSubWindow* sub = nullptr;
    waveview::DocumentWindow* document = nullptr;
    EditorWindow* editor = nullptr;
    QMenuBar* menus = nullptr;
    std::shared_ptr<wavedoc::cSignals> design;  // a document's design signal list
  };
  void BuildMenus();
  // The Window menu (arrangement and the open windows) for the frame's menu bar and for
  // each child's, which shows in its place.
  QMenu* WindowMenu(QMenuBar* bar);
  void BuildToolbars();
  void ShowFrameMenu();
  void ChildActivated(QMdiSubWindow* sub);
  void RunQueue();
  waveview::DocumentWindow* AddDocument(std::unique_ptr<wavedoc::Document> doc, const QString& caption,
                                        std::shared_ptr<wavedoc::cSignals> design);
  void AddChild(QWidget* widget, Child child);
  void ShowReport(const wavedoc::Report& report);
  bool LoadSignalFile(wavedoc::Document& doc, wavedoc::cSignals& design, bool required);
  void ApplyWindowTwips();
  WindowTwips CurrentWindowTwips() const;
  void Tile(const std::array<double, 4>& numbers);
  void RaiseFrame();
  bool AskToCompile(const std::string& sim_file, bool required);

  WavePaths paths_;
  platform::qt::DialogService& dialogs_;
  WaveSettings settings_;
  wavedoc::cSignals no_design_;  // the list of a window the frame does not hold: empty
  WaveRuns runs_;
  HelpViewer help_;
  QPrinter printer_;
  std::map<int, Child> children_;  // collDocuments, by ID
  int doc_count_ = 0;              // nDocCount
  std::deque<QString> pending_;
  int busy_ = 0;  // commands and modal questions under way
  DialogRunner run_dialog_;
  ProgramStarter start_program_;
  platform::ChildProcesses started_;
  platform::qt::DialogFitter dialog_fitter_;

  QMdiArea* mdi_ = nullptr;
  QStackedWidget* menu_stack_ = nullptr;
  QMenuBar* frame_menus_ = nullptr;
  QToolBar* toolbar_ = nullptr;
  QToolBar* edit_toolbar_ = nullptr;
  QLabel* status_ = nullptr;
  QTimer* timer_ = nullptr;
  std::array<QAction*, 4> mru_{};
  QAction* mru_bar_ = nullptr;
};

}  // namespace drom::wavoria
