#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QWidget>

#include "platform/qt/tests/scratch.hpp"

namespace drom::platform::qt::testing {

bool save_screenshot(QWidget& window, const std::string& name) {
  std::string file = name;
  if (file.empty()) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    file = info != nullptr ? std::string(info->test_suite_name()) + "." + info->name() : "window";
  }
  for (char& c : file) {
    if (c == '/' || c == ' ') c = '_';
  }
  QApplication::processEvents();
  const QDir dir(DROM_SCREENSHOT_DIR);
  if (!dir.mkpath(".")) return false;
  // Write beside the final name and rename, so a viewer never sees half a picture.
  const QString target = dir.filePath(QString::fromStdString(file) + ".png");
  const QString part = target + ".part";
  if (!window.grab().save(part, "PNG")) return false;
  QFile::remove(target);
  return QFile::rename(part, target);
}

}  // namespace drom::platform::qt::testing
