#pragma once
// The per-user settings store that stands in for the registry keys of the graphical
// programs. A key path keeps its registry spelling ("Software\Merovant\DromStudio\5.0\Settings");
// it lives in an INI file below the user's configuration directory (XDG_CONFIG_HOME, else
// ~/.config): the path without "Software\" and its last part names the file
// (Merovant/DromStudio/5.0.ini), the last part names the section ([Settings]). Value names
// are kept as they are. Strings and 32-bit numbers are both stored as text; a number that
// does not read as one counts as missing, so its default applies.
//
// The file is saved as a user's file is (platform/atomic_output.hpp): through a symbolic
// link to the file it leads to, and only when that is a regular file or none. A key whose
// file is anything else (a device node, a pipe, a directory) cannot be opened or created;
// what was written to a key stays in memory until a flush finds its file still fit to write.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

class QSettings;

namespace drom::platform::qt {

// The user's configuration directory, without a trailing '/'.
std::string config_home();
// The INI file of a key path, and its section.
std::string key_file(const std::string& key_path);
std::string key_section(const std::string& key_path);
// The directory that holds the key's file (other per-user files live beside it).
std::string key_directory(const std::string& key_path);

class RegistryKey {
 public:
  enum class Access { Read, Write };

  // An existing key, or null when it does not exist or cannot be used for `access`.
  static std::unique_ptr<RegistryKey> open(const std::string& key_path, Access access);
  // The key, created when missing; null when it cannot be created. The class text of the
  // registry has no counterpart here.
  static std::unique_ptr<RegistryKey> create(const std::string& key_path);

  ~RegistryKey();
  RegistryKey(const RegistryKey&) = delete;
  RegistryKey& operator=(const RegistryKey&) = delete;

  bool has_value(const std::string& name) const;
  std::optional<std::string> read_string(const std::string& name) const;
  std::optional<std::int32_t> read_dword(const std::string& name) const;
  void write_string(const std::string& name, const std::string& value);
  void write_dword(const std::string& name, std::int32_t value);
  // Writes what was changed to the file (atomically); false when that failed or the file
  // is no longer fit to write (the changes then stay in memory). Closing the key flushes.
  bool flush();

 private:
  RegistryKey(std::unique_ptr<QSettings> settings, std::string file, std::string target);
  std::optional<std::string> value(const std::string& name) const;

  std::unique_ptr<QSettings> settings_;
  std::string file_;                            // the key's file as named
  std::string target_;                          // the file written: file_ or the file its link leads to
  std::map<std::string, std::string> pending_;  // written, not yet flushed
};

}  // namespace drom::platform::qt
