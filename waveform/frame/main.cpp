// wavoria: the DROM suite's waveform editor.
#include <QApplication>

#include "platform/process.hpp"
#include "platform/qt/dialog_service.hpp"
#include "waveform/frame/about_box.hpp"
#include "waveform/frame/frame_window.hpp"
#include "waveform/frame/wave_startup.hpp"

// Passes the arguments, without the program name, to start_wavoria and runs the event loop if it
// returns a running program. The declaration order matters: locals are destroyed in reverse, so
// wavoria goes before the dialogs and application it uses.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(drom::wavoria::wave_title());
  drom::platform::qt::WidgetDialogs dialogs;
  std::vector<std::string> args(argv + 1, argv + argc);
  auto wavoria = drom::wavoria::start_wavoria(drom::platform::executable_path(), args, dialogs);
  if (!wavoria) return 0;  // the running copy came to the front
  QObject::connect(&app, &QApplication::lastWindowClosed, &app, &QApplication::quit);
  return app.exec();
}
