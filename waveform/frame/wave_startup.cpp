/*
 * Starts the editor or, when a running copy acknowledges the "Display" command, returns null.
 * Otherwise it shows the splash window if wanted, sets the default colours, builds the frame,
 * opens the command server and loads the frame before showing it. The returned object owns frame
 * and server together.
 */
#include "waveform/frame/wave_startup.hpp"

#include <QApplication>

#include "platform/qt/command_channel.hpp"
#include "waveform/frame/about_box.hpp"
#include "waveform/frame/frame_window.hpp"

namespace drom::wavoria {

RunningWavoria::~RunningWavoria() {
  // The server goes first because its handler holds a bare pointer to the frame.
  server.reset();
  frame.reset();
}

std::unique_ptr<RunningWavoria> start_wavoria(const std::string& program_path,
                                              const std::vector<std::string>& args,
                                              platform::qt::DialogService& dialogs) {
  using platform::qt::CommandResult;
  // The running copy comes to the front; this start's command line is not passed on.
  if (platform::qt::send_command(kWaveTopic, "Display", 2000) == CommandResult::Acknowledged) return nullptr;

  auto running = std::make_unique<RunningWavoria>();
  bool splash_wanted = true;
  for (const std::string& word : args)
    if (word.find("/NoSplash") != std::string::npos) splash_wanted = false;
  std::unique_ptr<SplashWindow> splash;
  if (splash_wanted) {
    splash = std::make_unique<SplashWindow>();
    splash->show();
    // Painted at once, since the load below runs before control returns to an event loop.
    splash->repaint();
    QApplication::processEvents();
    running->splash_shown = true;
  }
  waveview::SignalColors() = waveview::InitSignalColors();
  running->frame = std::make_unique<FrameWindow>(compute_wave_paths(program_path), dialogs);
  FrameWindow* frame = running->frame.get();
  running->server = std::make_unique<platform::qt::CommandServer>(
      kWaveTopic, [frame](const QString& command) { return frame->ReceiveCommand(command); });
  running->server->listen();
  frame->Load(args);
  splash.reset();
  frame->show();
  return running;
}

}  // namespace drom::wavoria
