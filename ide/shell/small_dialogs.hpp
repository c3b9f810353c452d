#pragma once
// The splash window shown while the IDE starts, and the about box.
#include <QDialog>
#include <QWidget>

namespace drom::ide {

inline constexpr int kVersionMajor = 5, kVersionMinor = 0, kVersionRevision = 0;
QString version_text();  // "Version 5.0.0"

class SplashWindow : public QWidget {
 public:
  explicit SplashWindow(QWidget* parent = nullptr);
};

class AboutBox : public QDialog {
 public:
  explicit AboutBox(QWidget* parent = nullptr);
};

}  // namespace drom::ide
