/*
 * Moves the IDE's settings between an IdeSettings value and one registry key, each value under a
 * fixed name that the reading and the writing side must share. At start-up store_last_pathway
 * writes the examples directory first, then load_settings reads it back with the other values, or
 * applies the defaults and stores them through save_settings when "Initialized" is missing or 0.
 * Later saves go through save_settings too, which opens its own handle and ends with a flush.
 * Failures to get the key are shown through the dialog service. The window places of the other
 * suite tools take a separate route and do not touch this key.
 */
#include "ide/shell/settings.hpp"

#include <cmath>
#include <optional>

#include "ide/shell/app_title.hpp"
#include "platform/process.hpp"
#include "platform/qt/dialog_service.hpp"
#include "platform/qt/registry_key.hpp"
#include "platform/qt/tool_window_position.hpp"

namespace drom::ide {
namespace {

using platform::qt::RegistryKey;

// The longest string a read takes (a 255-byte buffer with its NUL).
constexpr std::size_t kLongestString = 254;

// Reads typed values and puts the caller's fallback in place of a missing one. It keeps only a
// reference, so the key must stay open for as long as the reader is used.
class Reader {
 public:
  explicit Reader(const RegistryKey& key) : key_(key) {}
  // A string of 254 characters is still taken; one of 255 gives the fallback, not a shortened
  // text.
  std::string text(const std::string& name, const std::string& fallback) const {
    const auto v = key_.read_string(name);
    return v && v->size() <= kLongestString ? *v : fallback;
  }
  std::int32_t number(const std::string& name, std::int32_t fallback) const {
    return key_.read_dword(name).value_or(fallback);
  }
  // The fallback is turned into its stored form, -1 or 0, so one test serves both cases. A stored
  // 1 also reads as true.
  bool truth(const std::string& name, bool fallback) const { return number(name, fallback ? -1 : 0) != 0; }

 private:
  const RegistryKey& key_;
};

void write_truth(RegistryKey& key, const std::string& name, bool value) {
  key.write_dword(name, value ? -1 : 0);
}

// The prefix letter picks the font: 'E' reads "EFontName", "EFontSize", "EFontBold" and
// "EFontItalic". The size is narrowed to 16 bits, so a stored 65544 comes out as 8.
void read_font(const Reader& r, char prefix, FontSetting& font, const std::string& default_name) {
  const std::string p(1, prefix);
  font.name = r.text(p + "FontName", default_name);
  font.size = static_cast<std::int16_t>(r.number(p + "FontSize", 8));
  font.bold = r.truth(p + "FontBold", false);
  font.italic = r.truth(p + "FontItalic", false);
}

// The names must match those in read_font, or the next load falls back to the defaults. The colour
// is not written here; save_settings stores it for the editor font alone.
void write_font(RegistryKey& key, char prefix, const FontSetting& font) {
  const std::string p(1, prefix);
  key.write_string(p + "FontName", font.name);
  key.write_dword(p + "FontSize", font.size);
  write_truth(key, p + "FontBold", font.bold);
  write_truth(key, p + "FontItalic", font.italic);
}

void report_failure(platform::qt::DialogService& dialogs) {
  dialogs.message(QString::fromLatin1(kRegistryFailure), app_title());
}

// Start-up's program lookup for the built-in tools: the first of `names` on PATH, else
// the first name as it is (the menu later finds it missing).
std::string first_on_path(std::initializer_list<const char*> names) {
  // The order of the names is the order of preference: the search ends at the first one found,
  // even if later ones are installed too.
  for (const char* name : names) {
    if (auto found = platform::search_path(name)) return *found;
  }
  return *names.begin();
}

}  // namespace

// The position of a row is part of its stored name: Stavex at index 3 keeps its flags under
// "StdUtil3M" and "StdUtil3T". Reordering or inserting rows would hand the stored flags to other
// tools.
std::array<UtilityEntry, 7> standard_utilities(const InstallLayout& layout) {
  const std::string& root = layout.install_dir;
  return {{
      {first_on_path({"gnome-calculator", "galculator", "kcalc", "xcalc"}), "Calculator"},
      {first_on_path({"xdg-open"}), "Explorer"},
      {first_on_path({"x-terminal-emulator", "xterm"}), "DOS"},
      {root + "/stavex/stavex", "Stavex"},
      {root + "/schematic/schematic", "Schematic"},
      {root + "/wavoria/wavoria", "Wavoria"},
      {root + "/programmer/", "Programmer"},
  }};
}

SettingsLoad load_settings(IdeSettings& s, const InstallLayout& layout, const FontDefaults& fonts,
                           platform::qt::DialogService& dialogs) {
  // Set before the key is touched, because the first-run branch below sets no fonts itself and
  // saves these.
  s.editor_font.name = fonts.fixed;
  s.message_font.name = fonts.general;
  s.project_font.name = fonts.general;
  s.editor_font.size = s.message_font.size = s.project_font.size = 8;

  // A key that has to be created here holds no "Initialized" value, so it leads to the first-run
  // branch.
  auto key = RegistryKey::open(kIdeSettingsKey, RegistryKey::Access::Read);
  if (!key) key = RegistryKey::create(kIdeSettingsKey);
  if (!key) {
    report_failure(dialogs);
    return SettingsLoad::Failed;
  }
  // Drops the last character, the separator that ends program_dir: "/opt/drom/bin/" gives
  // "/opt/drom/bin". The directory must therefore end with its separator.
  const std::string program_dir = layout.program_dir.substr(0, layout.program_dir.size() - 1);
  if (key->read_dword("Initialized").value_or(0) != 0) {
    const Reader r(*key);
    s.main_window.left = r.number("MainLeft", 1000);
    s.main_window.top = r.number("MainTop", 1000);
    s.main_window.width = r.number("MainWidth", 6500);
    s.main_window.height = r.number("MainHeight", 6500);
    read_font(r, 'E', s.editor_font, fonts.fixed);
    read_font(r, 'M', s.message_font, fonts.general);
    read_font(r, 'P', s.project_font, fonts.general);
    s.library_name = r.text("LibraryName", layout.shared_dir + "drom.dl");
    s.device_catalog = r.text("DeviceCatalog", layout.shared_dir + "Device.cat");
    s.work_dir = r.text("WorkDir", program_dir);
    s.schematic = r.text("Schematic", "Protel For Windows");
    s.company = r.text("Company", "");
    s.syntax = r.truth("Syntax", true);
    s.auto_arrange = r.truth("AutoArrange", true);
    s.auto_symbol_update = r.truth("AutoSymbolUpdate", false);
    // Only the two flags are stored for a built-in tool. Its program and name stay as
    // standard_utilities filled them, so they follow the present install directory.
    for (std::size_t i = 0; i < s.standard_utilities.size(); ++i) {
      const std::string n = "StdUtil" + std::to_string(i);
      s.standard_utilities[i].in_menu = r.truth(n + "M", false);
      s.standard_utilities[i].on_toolbar = r.truth(n + "T", false);
    }
    // The user's own tools have no built-in source, so program and name are read as well; an
    // unused row reads as empty strings with both flags false.
    for (std::size_t i = 0; i < s.custom_utilities.size(); ++i) {
      const std::string n = "CustUtil" + std::to_string(i);
      s.custom_utilities[i].program = r.text(n + "P", "");
      s.custom_utilities[i].name = r.text(n + "N", "");
      s.custom_utilities[i].in_menu = r.truth(n + "M", false);
      s.custom_utilities[i].on_toolbar = r.truth(n + "T", false);
    }
    // Start-up wrote "LastPathway" just before; without it the examples directory.
    s.last_dir = r.text("LastPathway", layout.examples_dir);
    // The stored names count from 1: index 0, the newest file, is "MRU1" and index 5 is "MRU6".
    for (std::size_t n = 0; n < s.mru_files.size(); ++n)
      s.mru_files[n] = r.text("MRU" + std::to_string(n + 1), "");
    return SettingsLoad::Read;
  }

  // First run: the defaults, stored at once.
  key.reset();
  key = RegistryKey::create(kIdeSettingsKey);
  if (!key) {
    report_failure(dialogs);
    return SettingsLoad::Failed;
  }
  // This also clears minimized_or_maximized, so the save below stores the default position as
  // well.
  s.main_window = MainWindowPlace{};
  s.auto_arrange = true;
  s.auto_symbol_update = false;
  s.syntax = true;
  s.work_dir = program_dir;
  s.schematic = "Protel For Windows";
  s.library_name = layout.shared_dir + "drom.dl";
  s.device_catalog = layout.shared_dir + "device.cat";
  // Must be read before the save below, which writes last_dir over "LastPathway".
  s.last_dir = Reader(*key).text("LastPathway", layout.examples_dir);
  // The handle is given up before save_settings opens its own. The key already exists by now, so
  // that call finds it and writes the values instead of stopping after creating an empty key.
  key.reset();
  save_settings(s, dialogs);
  return SettingsLoad::FirstRun;
}

bool save_settings(const IdeSettings& s, platform::qt::DialogService& dialogs) {
  auto key = RegistryKey::open(kIdeSettingsKey, RegistryKey::Access::Write);
  // On this path no setting is written, not even "Initialized", so a later load still finds a
  // first run.
  if (!key) {
    key = RegistryKey::create(kIdeSettingsKey);
    if (!key) {
      report_failure(dialogs);
      return false;
    }
    // A key made just now stays empty this time.
    return key->flush();
  }
  // A minimised or maximised window has no useful place of its own; skipping the four values keeps
  // the last normal ones in the key.
  if (!s.main_window.minimized_or_maximized) {
    key->write_dword("MainLeft", s.main_window.left);
    key->write_dword("MainTop", s.main_window.top);
    key->write_dword("MainWidth", s.main_window.width);
    key->write_dword("MainHeight", s.main_window.height);
  }
  write_font(*key, 'E', s.editor_font);
  write_font(*key, 'M', s.message_font);
  write_font(*key, 'P', s.project_font);
  key->write_dword("ForeColor", s.editor_font.color);
  key->write_string("LibraryName", s.library_name);
  key->write_string("DeviceCatalog", s.device_catalog);
  key->write_string("WorkDir", s.work_dir);
  key->write_string("Schematic", s.schematic);
  key->write_string("Company", s.company);
  write_truth(*key, "Syntax", s.syntax);
  write_truth(*key, "AutoArrange", s.auto_arrange);
  write_truth(*key, "AutoSymbolUpdate", s.auto_symbol_update);
  // Any value but 0 makes the next load_settings read the stored values instead of applying the
  // defaults.
  key->write_dword("Initialized", -1);
  for (std::size_t i = 0; i < s.standard_utilities.size(); ++i) {
    const std::string n = "StdUtil" + std::to_string(i);
    write_truth(*key, n + "M", s.standard_utilities[i].in_menu);
    write_truth(*key, n + "T", s.standard_utilities[i].on_toolbar);
  }
  for (std::size_t i = 0; i < s.custom_utilities.size(); ++i) {
    const std::string n = "CustUtil" + std::to_string(i);
    key->write_string(n + "P", s.custom_utilities[i].program);
    key->write_string(n + "N", s.custom_utilities[i].name);
    write_truth(*key, n + "M", s.custom_utilities[i].in_menu);
    write_truth(*key, n + "T", s.custom_utilities[i].on_toolbar);
  }
  key->write_string("LastPathway", s.last_dir);
  for (std::size_t n = 0; n < s.mru_files.size(); ++n)
    key->write_string("MRU" + std::to_string(n + 1), s.mru_files[n]);
  return key->flush();
}

bool save_tool_window_pos(const std::string& tool, double top, double left, double width, double height,
                          platform::qt::DialogService& dialogs) {
  // Rounds to the nearest twip, halves away from zero: 1234.5 becomes 1235 and -0.5 becomes -1.
  const auto twips = [](double v) { return static_cast<int>(std::lround(v)); };
  // The caller passes top before left, while the stored position takes left first; keep the swap
  // when changing either.
  if (platform::qt::write_tool_window_position(tool,
                                               {twips(left), twips(top), twips(width), twips(height)})) {
    return true;
  }
  dialogs.message(QString::fromStdString("Unable to create registration database entries for " + tool),
                  app_title());
  return false;
}

// Creates the key instead of opening it, so it also works before the first run. It writes no
// "Initialized", so load_settings can still tell a first run afterwards.
bool store_last_pathway(const InstallLayout& layout, platform::qt::DialogService& dialogs) {
  auto key = RegistryKey::create(kIdeSettingsKey);
  if (!key) {
    report_failure(dialogs);
    return false;
  }
  key->write_string("LastPathway", layout.examples_dir);
  return key->flush();
}

}  // namespace drom::ide
