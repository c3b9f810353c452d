/*
 * Loads and stores the editor's per-user settings in one registry key. A load that finds no
 * "Initialized" value, or 0, fills in first-run values and hands them straight to
 * save_wave_settings; otherwise it reads value by value with a fallback for what is missing. A
 * save writes the values back and flushes them at the end. Both functions return an empty string
 * on success and a message for the user otherwise. The colour table belongs to the caller and is
 * changed in place by a regular load.
 */
#include "waveform/frame/wave_settings.hpp"

#include "platform/qt/registry_key.hpp"

namespace drom::wavoria {

namespace {

using platform::qt::RegistryKey;

constexpr char kCannotCreate[] = "Unable to create registration database entries for Wavoria!";

// A text value: one of 255 characters or more does not fit the reader's buffer and counts
// as missing.
std::optional<std::string> read_text(const RegistryKey& key, const char* name) {
  auto value = key.read_string(name);
  // 254 characters still pass; 255 make the caller take its fallback, just as if the value were
  // absent.
  if (value && value->size() >= 255) return std::nullopt;
  return value;
}

// Cuts one trailing slash, so "/opt/w/" gives "/opt/w" and a file name can be appended with its
// own slash. A bare "/" is kept, as cutting it would leave an empty path.
std::string program_dir_without_slash(const WavePaths& paths) {
  std::string dir = paths.program_dir;
  if (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

void first_run_values(WaveSettings& s, const WavePaths& paths) {
  s.window = WindowTwips{};
  // No separator is added here, so shared_dir has to end in one. The fallback of a regular load
  // looks in the program directory instead.
  s.library_name = paths.shared_dir + "drom.dl";
  s.view.WorkDir = program_dir_without_slash(paths);
  s.view.Grid = true;
  s.view.lGridWidth = 400;
  s.view.lGridHeight = 400;
  s.view.Equations = false;
}

}  // namespace

std::string load_wave_settings(WaveSettings& s, waveview::ColorTable& colors, const WavePaths& paths) {
  auto key = RegistryKey::open(kWaveKey, RegistryKey::Access::Read);
  if (!key) key = RegistryKey::create(kWaveKey);
  if (!key) {
    // The settings are filled in even on this failure, so the caller has usable values next to the
    // message.
    first_run_values(s, paths);
    return kCannotCreate;
  }
  // Kept as an optional because a missing value and a stored 0 differ further down: both mean a
  // first run, but a stored 0 rules out the window place found in the key.
  const std::optional<int> initialized = key->read_dword("Initialized");
  if (initialized.value_or(0) == 0) {
    // Lets go of the read handle before the same key is opened again for writing.
    key.reset();
    first_run_values(s, paths);
    if (auto again = RegistryKey::create(kWaveKey)) {
      // Must be read before the save below, which writes last_pathway back and would otherwise
      // replace the stored path with whatever the settings held.
      if (auto last = read_text(*again, "LastPathway")) s.recent.last_pathway = *last;
      // Before it starts the editor for a new user, the IDE writes the quarter of the
      // screen it gives it into a key the editor has never written ("Initialized"
      // missing): the frame comes up there, not at the first-run place.
      const auto left = again->read_dword("MainLeft");
      const auto top = again->read_dword("MainTop");
      const auto width = again->read_dword("MainWidth");
      const auto height = again->read_dword("MainHeight");
      if (!initialized && left && top && width && height && *width > 0 && *height > 0)
        s.window = WindowTwips{*left, *top, *width, *height};
    }
    return save_wave_settings(s, colors, true);
  }
  const auto dword = [&](const char* name, int fallback) { return key->read_dword(name).value_or(fallback); };
  s.window.left = dword("MainLeft", 1000);
  s.window.top = dword("MainTop", 1000);
  s.window.width = dword("MainWidth", 6500);
  s.window.height = dword("MainHeight", 6500);
  s.library_name = read_text(*key, "LibraryName").value_or(program_dir_without_slash(paths) + "/drom.dl");
  s.view.WorkDir = read_text(*key, "WorkDir").value_or(program_dir_without_slash(paths));
  // Switches are stored as -1 for on and 0 for off; any value other than 0 reads as on, and a
  // missing Grid counts as on.
  s.view.Grid = dword("Grid", -1) != 0;
  s.view.lGridWidth = dword("lGridWidth", 400);
  s.view.lGridHeight = dword("lGridHeight", 400);
  s.view.Equations = dword("Equations", 0) != 0;
  s.organization = read_text(*key, "Organization").value_or("");
  // Entry 0 is not used, so the table needs at least 24 elements. A colour without a stored value
  // keeps what the table already holds, which is why the defaults must be there before the load.
  for (int i = 1; i <= 23; ++i) {
    waveview::ColorEntry& entry = colors[static_cast<std::size_t>(i)];
    if (auto c = key->read_dword(entry.Name + "Color")) entry.Color = static_cast<waveview::Rgb>(*c);
  }
  if (auto last = read_text(*key, "LastPathway")) s.recent.last_pathway = *last;
  for (int j = 0; j < 4; ++j) {
    s.recent.files[static_cast<std::size_t>(j)] =
        read_text(*key, ("MRU" + std::to_string(j + 1)).c_str()).value_or("");
  }
  return {};
}

std::string save_wave_settings(const WaveSettings& s, const waveview::ColorTable& colors,
                               bool window_normal) {
  auto key = RegistryKey::open(kWaveKey, RegistryKey::Access::Write);
  if (!key) key = RegistryKey::create(kWaveKey);
  if (!key) return "Unable to create registration database entries for WAVORIAl!";
  // When the window is minimized or maximized the stored place is left alone, so the last normal
  // one survives.
  if (window_normal) {
    key->write_dword("MainLeft", s.window.left);
    key->write_dword("MainTop", s.window.top);
    key->write_dword("MainWidth", s.window.width);
    key->write_dword("MainHeight", s.window.height);
  }
  key->write_string("LibraryName", s.library_name);
  key->write_string("WorkDir", s.view.WorkDir);
  key->write_dword("Grid", s.view.Grid ? -1 : 0);
  key->write_dword("lGridWidth", s.view.lGridWidth);
  key->write_dword("lGridHeight", s.view.lGridHeight);
  key->write_dword("Equations", s.view.Equations ? -1 : 0);
  key->write_string("Organization", s.organization);
  // From here on a load takes the regular path instead of the first-run one.
  key->write_dword("Initialized", -1);
  for (int i = 1; i <= 12; ++i) {
    const waveview::ColorEntry& entry = colors[static_cast<std::size_t>(i)];
    key->write_dword(entry.Name + "Color", static_cast<std::int32_t>(entry.Color));
  }
  key->write_string("LastPathway", s.recent.last_pathway);
  for (int j = 0; j < 4; ++j)
    key->write_string("MRU" + std::to_string(j + 1), s.recent.files[static_cast<std::size_t>(j)]);
  // The results of the single writes are not looked at; the flush decides whether the save is
  // reported as failed.
  if (!key->flush()) return "Unable to create registration database entries for WAVORIAl!";
  return {};
}

}  // namespace drom::wavoria
