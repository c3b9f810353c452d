/*
 * Works out from font metrics how wide a title bar must be and compares the window's own width
 * with it.
 */
#include "platform/qt/tests/title_room.hpp"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QWidget>

namespace drom::platform::qt::testing {

int title_bar_width(const QString& title) {
  QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
  font.setBold(true);
  const QFontMetrics metrics(font);
  const int button = metrics.height() + 2 * 2;
  // With a line height of 16 a button is 20 wide, and the text gets 4 * 20 + 6 * 3 + 2 = 100
  // pixels beside it.
  return metrics.horizontalAdvance(title) + 4 * button + 6 * 3 + 2 * 1;
}

bool shows_whole_title(const QWidget& window, QString* why) {
  const int needed = title_bar_width(window.windowTitle());
  if (window.width() >= needed) return true;
  if (why != nullptr) {
    *why = QStringLiteral("\"%1\" is %2 pixels wide, its title bar needs %3")
               .arg(window.windowTitle())
               .arg(window.width())
               .arg(needed);
  }
  return false;
}

}  // namespace drom::platform::qt::testing
