#pragma once
// The waveform editor's help: HTML pages in the "help" directory beside the program, shown
// in one help window, a keyword opening its page through the index "keywords.txt". The
// window never keeps the program running on its own: it closes with the frame. It opens
// over the middle of its owner, the frame, whole on the screen.
#include <QString>
#include <memory>
#include <string>

#include "platform/gui/help_index.hpp"

class QTextBrowser;
class QWidget;

namespace drom::wavoria {

class HelpViewer {
 public:
  HelpViewer(std::string help_dir, const QWidget& owner);
  ~HelpViewer();

  // False when the program has no help (no contents page).
  bool has_help() const;
  // Shows the contents; false when there is no help.
  bool ShowContents();
  // Shows a keyword's page, the contents when the index does not name it.
  bool ShowKeyword(const std::string& keyword);
  // Closes the window when it is open (the frame's exit: the help goes with the program).
  void Close();
  // The window, created on first use (tests read it).
  QTextBrowser* browser() const { return browser_.get(); }

 private:
  bool show_page(const std::string& page);

  std::string dir_;
  const QWidget& owner_;
  gui::HelpIndex index_;
  std::unique_ptr<QTextBrowser> browser_;
};

}  // namespace drom::wavoria
