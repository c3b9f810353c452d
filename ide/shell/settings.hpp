#pragma once
// The IDE's per-user settings: every value with its name and default, read once when the
// main window loads and written when it closes, through the settings key
// "Software\Merovant\DromStudio\5.0\Settings" of the shared settings helper. Truth values
// are stored as -1 and 0 and read as true when not 0; numbers and truth values are 32-bit;
// a string of more than 254 characters reads as missing, so its default applies.
#include <array>
#include <cstdint>
#include <string>

#include "ide/shell/install_layout.hpp"

namespace drom::platform::qt {
class DialogService;
}

namespace drom::ide {

inline constexpr char kIdeSettingsKey[] = "Software\\Merovant\\DromStudio\\5.0\\Settings";
inline constexpr char kRegistryFailure[] = "Unable to create registration database entries for DromStudio!";

struct FontSetting {
  std::string name;
  int size = 8;
  bool bold = false;
  bool italic = false;
  std::int32_t color = 0;
  bool operator==(const FontSetting&) const = default;
};

struct UtilityEntry {
  std::string program;  // program path (for the Programmer row a directory)
  std::string name;     // menu text and toolbar tip
  bool in_menu = false;
  bool on_toolbar = false;
  int process_id = 0;  // the copy the IDE started, 0 when none
  bool operator==(const UtilityEntry&) const = default;
};

// The position of the main window in twips, and whether it is minimised or maximised.
struct MainWindowPlace {
  int left = 1000;
  int top = 1000;
  int width = 6500;
  int height = 6500;
  bool minimized_or_maximized = false;
  bool operator==(const MainWindowPlace&) const = default;
};

struct IdeSettings {
  MainWindowPlace main_window;
  FontSetting editor_font;
  FontSetting message_font;
  FontSetting project_font;
  std::string library_name;
  std::string device_catalog;
  std::string work_dir;
  std::string schematic = "Protel For Windows";
  std::string company;  // the organisation a new design's header names, empty by default
  bool syntax = true;
  bool auto_arrange = true;
  bool auto_symbol_update = false;
  std::array<UtilityEntry, 7> standard_utilities;
  std::array<UtilityEntry, 6> custom_utilities;
  std::string last_dir;
  std::array<std::string, 6> mru_files;
};

// The faces the three fonts start with: "Courier New" and "Arial" when installed, else
// the system's fixed and general fonts (worked out by the caller from the font list).
struct FontDefaults {
  std::string fixed;
  std::string general;
};

// The built-in tools of the Utilities menu: calculator, file manager, terminal, and the
// suite's tools Stavex, Schematic, Wavoria and the programmer directory below <root>.
std::array<UtilityEntry, 7> standard_utilities(const InstallLayout& layout);

// What load_settings did.
enum class SettingsLoad { Read, FirstRun, Failed };

// Reads the settings into `settings` (which holds the start-up values: the standard
// utilities already filled). On the first run (no key, or "Initialized" missing or 0)
// the defaults are applied and written back at once, "Initialized" as -1. A key that
// cannot be created shows the registry message and leaves `settings` as it is past the
// font defaults.
SettingsLoad load_settings(IdeSettings& settings, const InstallLayout& layout, const FontDefaults& fonts,
                           platform::qt::DialogService& dialogs);

// Writes every value. A key that does not exist yet is created and left empty this time.
// The main window's place is written only when it is neither minimised nor maximised.
// False when nothing could be written.
bool save_settings(const IdeSettings& settings, platform::qt::DialogService& dialogs);

// Stores the window position another suite tool starts with (twips, rounded) under the
// tool's own key; false after the message "Unable to create registration database
// entries for <tool>" when the key cannot be written.
bool save_tool_window_pos(const std::string& tool, double top, double left, double width, double height,
                          platform::qt::DialogService& dialogs);

// Writes ExamplesDir as "LastPathway", as every start does before the settings are read,
// creating the key when needed; false (after the registry message) when it cannot.
bool store_last_pathway(const InstallLayout& layout, platform::qt::DialogService& dialogs);

}  // namespace drom::ide
