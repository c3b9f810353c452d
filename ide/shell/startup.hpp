#pragma once
// The start of dromstudio: the single-instance check on the command channel (a second
// start sends "Display" to the running copy and ends), the installation layout from the
// program's path, "LastPathway" set to the examples, the check of the shared directory,
// the splash window, the message explanations "DromErr.txt" of the program directory (a
// missing or damaged file is reported, start-up goes on), the main window's load, and the command server of the running copy.
#include <QString>
#include <memory>

#include "ide/shell/ide_state.hpp"
#include "ide/shell/settings.hpp"

namespace drom::platform::qt {
class CommandServer;
class DialogService;
}  // namespace drom::platform::qt

namespace drom::ide {

class MainWindow;

inline constexpr char kIdeTopic[] = "Dromstudio|frmMain";
inline constexpr char kCorruptInstall[] =
    "The DromStudio directory structure has been corrupted.  Please reinstall DromStudio";

struct RunningIde {
  std::unique_ptr<IdeState> state;
  std::unique_ptr<MainWindow> window;
  std::unique_ptr<platform::qt::CommandServer> server;
  ~RunningIde();
};

// The fonts the settings start with: "Courier New" and "Arial" when installed, else the
// system's fixed and general fonts.
FontDefaults installed_font_defaults();

// Starts the IDE for the program at `program_path`. Nothing when another copy runs for
// this user: it was asked to come to the front.
std::unique_ptr<RunningIde> start_ide(const QString& program_path, platform::qt::DialogService& dialogs);

}  // namespace drom::ide
