#pragma once
// The start of the waveform editor: one copy per user (a second start asks the running
// copy to come to the front and ends), the splash window unless "/NoSplash" is given, the
// installation's paths from the program's own path, the colour table's defaults, the
// frame's load with the command line's file, and the command server of the running copy.
#include <QString>
#include <memory>
#include <string>
#include <vector>

namespace drom::platform::qt {
class CommandServer;
class DialogService;
}  // namespace drom::platform::qt

namespace drom::wavoria {

class FrameWindow;

struct RunningWavoria {
  std::unique_ptr<FrameWindow> frame;
  std::unique_ptr<platform::qt::CommandServer> server;
  bool splash_shown = false;
  ~RunningWavoria();
};

// Nothing when another copy runs for this user: it was asked to come to the front.
std::unique_ptr<RunningWavoria> start_wavoria(const std::string& program_path,
                                              const std::vector<std::string>& args,
                                              platform::qt::DialogService& dialogs);

}  // namespace drom::wavoria
