#pragma once
// The waveform editor's splash window, shown while it starts, and its About box. The
// system information program of the About box is not part of this system: its button
// says so.
#include <QDialog>
#include <QWidget>

#include "platform/qt/dialog_service.hpp"

class QLabel;

namespace drom::wavoria {

inline QString wave_title() { return QStringLiteral("Wavoria"); }
// "Version" followed by major.minor.revision.
QString wave_version_text();
inline constexpr char kSysInfoUnavailable[] = "System Information Is Unavailable At This Time";

class SplashWindow : public QWidget {
 public:
  SplashWindow();
};

class AboutBox : public QDialog {
 public:
  AboutBox(platform::qt::DialogService& dialogs, QWidget* parent = nullptr);
  void StartSysInfo();

 private:
  platform::qt::DialogService& dialogs_;
};

}  // namespace drom::wavoria
