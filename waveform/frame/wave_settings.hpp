#pragma once
// The waveform editor's per-user settings under "Software\Merovant\Wavoria\1.0\Settings":
// read once when the frame loads, written when it closes. A first run (no "Initialized",
// or 0) takes the first-run values and writes the whole key at once; a regular start
// reads every value, each missing one replaced by its default.
#include <string>

#include "waveform/frame/recent_list.hpp"
#include "waveform/frame/wave_paths.hpp"
#include "waveform/view/color_table.hpp"
#include "waveform/view/frame_services.hpp"

namespace drom::wavoria {

inline constexpr char kWaveKey[] = "Software\\Merovant\\Wavoria\\1.0\\Settings";

struct WindowTwips {
  int left = 1000, top = 1000, width = 6500, height = 6500;
};

struct WaveSettings {
  WindowTwips window;
  waveview::ViewSettings view;  // Grid, grid sizes, Equations, WorkDir
  std::string library_name;     // sLibraryName
  std::string organization;     // sOrganization
  RecentList recent;            // sMRU and sLastPathway
};

// LoadSettings into `settings` and the colour table (entries 1 to 23 read, 1 to 12
// written). Returns the message to show when the key can neither be opened nor created.
std::string load_wave_settings(WaveSettings& settings, waveview::ColorTable& colors, const WavePaths& paths);
// SaveSettings; the window values only when `window_normal` (neither minimized nor
// maximized). Returns the message to show when the key cannot be written.
std::string save_wave_settings(const WaveSettings& settings, const waveview::ColorTable& colors,
                               bool window_normal);

}  // namespace drom::wavoria
