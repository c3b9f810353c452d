/*
 * Maps a registry-style key path onto one section of an INI file and reads and writes its values
 * through QSettings. The path helpers all start from key_parts, so file and section are cut from
 * the same list. open and create settle the file and section before the private constructor enters
 * the section's group; from then on value names are relative to it. Writes collect in pending_,
 * reads look there first, and flush hands them to QSettings.
 */
#include "platform/qt/registry_key.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "platform/atomic_output.hpp"

namespace drom::platform::qt {
namespace {

// "Software\Merovant\DromStudio\5.0\Settings" -> {"Merovant", "DromStudio", "5.0", "Settings"}.
QStringList key_parts(const std::string& key_path) {
  // Either slash separates, and empty parts are skipped, so doubled or trailing separators change
  // nothing.
  QStringList parts =
      QString::fromStdString(key_path).split(QRegularExpression(R"([\\/])"), Qt::SkipEmptyParts);
  if (!parts.isEmpty() && parts.front().compare("Software", Qt::CaseInsensitive) == 0) parts.pop_front();
  return parts;
}

// The file a key's settings are read from and written to: the key file, or the file its
// link leads to; none when that is neither a regular file nor absent.
std::optional<std::string> key_target(const std::string& file) {
  int error = 0;
  return platform::save_target(file, error);
}

}  // namespace

std::string config_home() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // A relative or empty XDG_CONFIG_HOME is passed over, and HOME decides instead.
  if (xdg != nullptr && xdg[0] == '/') return xdg;
  const char* home = std::getenv("HOME");
  return std::string(home != nullptr ? home : "") + "/.config";
}

std::string key_file(const std::string& key_path) {
  QStringList parts = key_parts(key_path);
  // A path of one part keeps it as the file name, and key_section then answers General:
  // Software\Foo gives Foo.ini.
  if (parts.size() > 1) parts.pop_back();
  return config_home() + "/" + parts.join('/').toStdString() + ".ini";
}

std::string key_section(const std::string& key_path) {
  const QStringList parts = key_parts(key_path);
  return parts.size() > 1 ? parts.back().toStdString() : std::string("General");
}

std::string key_directory(const std::string& key_path) {
  return QFileInfo(QString::fromStdString(key_file(key_path))).absolutePath().toStdString();
}

RegistryKey::RegistryKey(std::unique_ptr<QSettings> settings, std::string file, std::string target)
    : settings_(std::move(settings)), file_(std::move(file)), target_(std::move(target)) {
  settings_->beginGroup(settings_->property("drom_section").toString());
}

// The result of this last flush is lost, so a caller that must know whether its changes were saved
// calls flush itself first.
RegistryKey::~RegistryKey() { flush(); }

std::unique_ptr<RegistryKey> RegistryKey::open(const std::string& key_path, Access access) {
  const std::string file = key_file(key_path);
  const std::optional<std::string> target = key_target(file);
  if (!target) return nullptr;
  QFileInfo info(QString::fromStdString(*target));
  if (!info.isFile() || !info.isReadable()) return nullptr;
  if (access == Access::Write && !info.isWritable()) return nullptr;
  auto settings = std::make_unique<QSettings>(QString::fromStdString(*target), QSettings::IniFormat);
  if (settings->status() != QSettings::NoError) return nullptr;
  const QString section = QString::fromStdString(key_section(key_path));
  // childGroups lists the groups below the current one, so this has to be asked while the settings
  // are still at the top level.
  if (!settings->childGroups().contains(section)) return nullptr;
  settings->setProperty("drom_section", section);
  return std::unique_ptr<RegistryKey>(new RegistryKey(std::move(settings), file, *target));
}

std::unique_ptr<RegistryKey> RegistryKey::create(const std::string& key_path) {
  const std::string file = key_file(key_path);
  const QString section = QString::fromStdString(key_section(key_path));
  if (!QDir().mkpath(QFileInfo(QString::fromStdString(file)).absolutePath())) return nullptr;
  const std::optional<std::string> target = key_target(file);
  if (!target) return nullptr;
  auto settings = std::make_unique<QSettings>(QString::fromStdString(*target), QSettings::IniFormat);
  if (!settings->isWritable()) return nullptr;
  const bool exists = settings->childGroups().contains(section);
  settings->setProperty("drom_section", section);
  std::unique_ptr<RegistryKey> key(new RegistryKey(std::move(settings), file, *target));
  if (!exists) {
    // An empty section does not survive in an INI file: a marker makes the key exist.
    key->write_dword(".key", 1);
    if (!key->flush()) {
      // If flush stopped at its file check, the marker is still pending; clearing it keeps the
      // destructor from trying again for a key reported as not created.
      key->pending_.clear();
      return nullptr;
    }
  }
  return key;
}

std::optional<std::string> RegistryKey::value(const std::string& name) const {
  if (auto written = pending_.find(name); written != pending_.end()) return written->second;
  const QVariant v = settings_->value(QString::fromStdString(name));
  if (!v.isValid()) return std::nullopt;
  return v.toString().toStdString();
}

bool RegistryKey::has_value(const std::string& name) const { return value(name).has_value(); }

std::optional<std::string> RegistryKey::read_string(const std::string& name) const { return value(name); }

// Text is read in base 10 after trimming. 4294967295 passes the range check and comes back as -1,
// as does the text -1; 4294967296 and words give nothing.
std::optional<std::int32_t> RegistryKey::read_dword(const std::string& name) const {
  const std::optional<std::string> v = value(name);
  if (!v) return std::nullopt;
  bool ok = false;
  const qlonglong n = QString::fromStdString(*v).trimmed().toLongLong(&ok);
  // A DWORD holds 32 bits: an unsigned spelling of a negative value reads back the same.
  if (!ok || n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::uint32_t>::max())
    return std::nullopt;
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(n));
}

void RegistryKey::write_string(const std::string& name, const std::string& value) { pending_[name] = value; }

void RegistryKey::write_dword(const std::string& name, std::int32_t value) {
  pending_[name] = std::to_string(value);
}

// The target is worked out afresh and compared with the one found at opening: no target, or a link
// that now leads elsewhere, both return false with pending_ untouched.
bool RegistryKey::flush() {
  // The settings store writes through a save file of its own: the file is checked just
  // before, and the changes reach the store only when it may be written.
  if (key_target(file_) != target_) return false;
  for (const auto& [name, text] : pending_)
    settings_->setValue(QString::fromStdString(name), QString::fromStdString(text));
  // QSettings holds the values from here on, so value finds them there even if the sync below
  // fails.
  pending_.clear();
  settings_->sync();
  return settings_->status() == QSettings::NoError;
}

}  // namespace drom::platform::qt
