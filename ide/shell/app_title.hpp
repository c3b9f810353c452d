#pragma once
// The application's title: the title of its message boxes and of its main window, and
// the name the single-instance check goes by.
#include <QString>

namespace drom::ide {

inline QString app_title() { return QStringLiteral("DromStudio"); }

}  // namespace drom::ide
