// dromstudio: the DROM suite's integrated environment.
#include <QApplication>

#include "ide/shell/app_title.hpp"
#include "ide/shell/main_window.hpp"
#include "ide/shell/startup.hpp"
#include "platform/process.hpp"
#include "platform/qt/dialog_service.hpp"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(drom::ide::app_title());
  drom::platform::qt::WidgetDialogs dialogs;
  auto ide = drom::ide::start_ide(QString::fromStdString(drom::platform::executable_path()), dialogs);
  if (!ide) return 0;  // the running copy came to the front
  // The program ends when its main window has closed.
  QObject::connect(&app, &QApplication::lastWindowClosed, &app, &QApplication::quit);
  return app.exec();
}
