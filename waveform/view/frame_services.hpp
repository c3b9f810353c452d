#pragma once
// What a document window asks of the frame window around it: the status line, the
// toolbar, opening files, the text editor, the recently used files, help and the About
// box, and the program-wide view settings. Tests give a fake; the frame implements it.
#include <string>

#include "waveform/document/signals.hpp"

class QPrinter;

namespace drom::waveview {

class DocumentWindow;

// The program-wide settings the view reads (the frame keeps and stores them).
struct ViewSettings {
  bool Grid = true;
  int lGridWidth = 400;
  int lGridHeight = 400;
  bool Equations = false;
  std::string WorkDir;
};

class FrameServices {
 public:
  virtual ~FrameServices() = default;

  // Panel 1 of the status bar.
  virtual std::string StatusText() const = 0;
  virtual void SetStatusText(const std::string& text) = 0;
  // The toolbar's buttons by key ("DeleteSignal", "AddVector", "DeleteVector", ...).
  virtual void EnableToolbarButton(const std::string& key, bool enabled) = 0;
  virtual bool ToolbarVisible() const = 0;
  virtual void SetToolbarVisible(bool visible) = 0;
  virtual bool StatusBarVisible() const = 0;
  virtual void SetStatusBarVisible(bool visible) = 0;

  // The frame's File New and File Open, OpenFile of a path, the text editor.
  virtual void FileNew() = 0;
  virtual void FileOpen() = 0;
  virtual void OpenFile(const std::string& path) = 0;
  virtual void LoadEditor(const std::string& path, bool temporary) = 0;
  // Position 0 to 4 of the recently used files; "" when empty.
  virtual std::string RecentFile(int position) const = 0;

  // Help: the contents (false when the program has no help file), a keyword's topic.
  virtual bool HelpContents() = 0;
  virtual void HelpKeyword(const std::string& keyword) = 0;
  virtual void ShowAbout() = 0;

  // The signal list of a window's design (from its signal file), which the writer and the
  // signal commands read: each document has its own, read when it was opened or created.
  virtual wavedoc::cSignals& DesignSignals(const DocumentWindow& window) = 0;
  virtual ViewSettings& Settings() = 0;
  // The Simulator menu's runs of a window's design and the library selection.
  virtual void RunSimulator(DocumentWindow& window) = 0;
  virtual void CompileAndSimulate(DocumentWindow& window) = 0;
  virtual void SetLibrary() = 0;
  // The program's printer, which Print Setup chooses and Print prints on.
  virtual QPrinter& Printer() = 0;

  // The window closed (the frame forgets it).
  virtual void WindowClosed(int id) = 0;
};

}  // namespace drom::waveview
