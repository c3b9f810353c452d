/*
 * Saves pictures of a widget or of the primary screen as PNG files, named after the running test
 * by default. Both ways let pending events run before they grab, then share one writer that
 * reports failure by its result.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include "platform/qt/tests/scratch.hpp"

namespace drom::platform::qt::testing {

namespace {

std::string test_name() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  return info != nullptr ? std::string(info->test_suite_name()) + "." + info->name() : "window";
}

// Writes `picture` as <screenshots>/<name>.png, beside the final name first and renamed, so
// a viewer never sees half a picture.
bool save_picture(const QPixmap& picture, std::string name) {
  // A slash would name a sub-directory, and blanks go too: "WindowFit.message box" becomes
  // WindowFit.message_box.png.
  for (char& c : name) {
    if (c == '/' || c == ' ') c = '_';
  }
  const QDir dir(DROM_SCREENSHOT_DIR);
  if (!dir.mkpath(".")) return false;
  const QString target = dir.filePath(QString::fromStdString(name) + ".png");
  const QString part = target + ".part";
  if (!picture.save(part, "PNG")) return false;
  // QFile::rename does not overwrite, so the picture of an earlier run has to go first.
  QFile::remove(target);
  return QFile::rename(part, target);
}

}  // namespace

bool save_screenshot(QWidget& window, const std::string& name) {
  QApplication::processEvents();
  return save_picture(window.grab(), name.empty() ? test_name() : name);
}

bool save_screen_picture(const std::string& step) {
  QApplication::processEvents();
  QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return false;
  return save_picture(screen->grabWindow(0), test_name() + "_" + step);
}

}  // namespace drom::platform::qt::testing
