#pragma once
// The plain-text window of the waveform editor: a simulation input (or any text file) as
// editable text, with its own File, Edit, View and Help menus. A temporary copy (a
// document that was never saved) is shown read-only and deleted once loaded.
//
// Save writes through a temporary file renamed over the target, so a failed save leaves
// the old file and the text stays changed. After a save, a waveform window showing the
// same file reads it again and the editor closes; a waveform window with edits of its own
// is reloaded only when the user agrees. Open asks before it drops changed text.
#include <QWidget>
#include <string>

#include "platform/qt/dialog_service.hpp"

class QAction;
class QMenuBar;
class QPlainTextEdit;
class QPrinter;

namespace drom::waveview {
class DocumentWindow;
}

namespace drom::wavoria {

// What the editor asks of the frame.
class EditorHost {
 public:
  virtual ~EditorHost() = default;
  virtual void SetStatusText(const std::string& text) = 0;
  virtual bool ToolbarVisible() const = 0;
  virtual void SetToolbarVisible(bool visible) = 0;
  virtual bool StatusBarVisible() const = 0;
  virtual void SetStatusBarVisible(bool visible) = 0;
  // Button "Save" of the edit toolbar.
  virtual void EnableEditSave(bool enabled) = 0;
  // The first waveform window whose caption is `caption` (exactly), or null.
  virtual waveview::DocumentWindow* DocumentShowing(const QString& caption) = 0;
  // Reads the file into the (emptied) waveform window again and reports what the read says.
  virtual void ReloadDocument(waveview::DocumentWindow& window, const std::string& path) = 0;
  // Makes the waveform window the active child.
  virtual void ActivateDocument(waveview::DocumentWindow& window) = 0;
  virtual QPrinter& Printer() = 0;
  virtual void EditorClosed(int id) = 0;
};

class EditorWindow : public QWidget {
 public:
  EditorWindow(int id, std::string file, bool temporary, EditorHost& host,
               platform::qt::DialogService& dialogs, QWidget* parent = nullptr);

  int ID() const { return id_; }
  const std::string& sFile() const { return file_; }
  bool bTemp() const { return temp_; }
  bool dirty() const { return dirty_; }
  QPlainTextEdit& text() const { return *text_; }
  QMenuBar* menu_bar() const { return menu_bar_; }
  QAction* action(const QString& name) const;

  // Loading: the file's lines into the text (a missing file is reported).
  void Load();
  // The menu commands the frame's edit toolbar calls.
  void FileOpen();
  bool FileSave();
  void FileSaveAs();
  void FilePrint();
  void FilePrintSetup();
  void EditCut();
  void EditCopy();
  void EditPaste();
  void EditUndo();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void BuildMenus();
  bool LoadFile(const std::string& path);
  platform::qt::FileChoice Choice(const QString& title) const;

  int id_;
  std::string file_;
  bool temp_;
  bool dirty_ = false;
  bool loading_ = false;
  bool closing_ = false;
  EditorHost& host_;
  platform::qt::DialogService& dialogs_;
  QMenuBar* menu_bar_ = nullptr;
  QPlainTextEdit* text_ = nullptr;
};

// The text of a file as the editor shows it: its lines (ended by CR LF, LF or CR), each
// followed by a line end; an empty file gives an empty text.
QString EditorText(const std::string& bytes);

}  // namespace drom::wavoria
