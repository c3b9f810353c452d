#pragma once
// The window that explains a simulation input breaking a rule of the format: its fixed
// labels in order, each example field (the "Text" controls) as read-only text in a
// fixed-pitch font so its columns line up, and one OK button that is the default
// (Enter closes the window). The reader says which window is due; the frame shows it.
#include <QDialog>

#include "waveform/document/read_report.hpp"

namespace drom::waveview {

class FormatErrorWindow : public QDialog {
 public:
  explicit FormatErrorWindow(const wavedoc::ErrorWindow& window, QWidget* parent = nullptr);
};

// The text of an example field as the window shows it: its CR LF line ends as line
// breaks, without the break after the last line.
QString ExampleFieldText(std::string_view text);

}  // namespace drom::waveview
