#include "platform/qt/registry_key.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace drom::platform::qt {
namespace {

// "Software\Merovant\DromStudio\5.0\Settings" -> {"Merovant", "DromStudio", "5.0", "Settings"}.
QStringList key_parts(const std::string& key_path) {
  QStringList parts =
      QString::fromStdString(key_path).split(QRegularExpression(R"([\\/])"), Qt::SkipEmptyParts);
  if (!parts.isEmpty() && parts.front().compare("Software", Qt::CaseInsensitive) == 0) parts.pop_front();
  return parts;
}

}  // namespace

std::string config_home() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg != nullptr && xdg[0] == '/') return xdg;
  const char* home = std::getenv("HOME");
  return std::string(home != nullptr ? home : "") + "/.config";
}

std::string key_file(const std::string& key_path) {
  QStringList parts = key_parts(key_path);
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

RegistryKey::RegistryKey(std::unique_ptr<QSettings> settings) : settings_(std::move(settings)) {
  settings_->beginGroup(settings_->property("drom_section").toString());
}

RegistryKey::~RegistryKey() = default;

std::unique_ptr<RegistryKey> RegistryKey::open(const std::string& key_path, Access access) {
  const QString file = QString::fromStdString(key_file(key_path));
  QFileInfo info(file);
  if (!info.isFile() || !info.isReadable()) return nullptr;
  if (access == Access::Write && !info.isWritable()) return nullptr;
  auto settings = std::make_unique<QSettings>(file, QSettings::IniFormat);
  if (settings->status() != QSettings::NoError) return nullptr;
  const QString section = QString::fromStdString(key_section(key_path));
  if (!settings->childGroups().contains(section)) return nullptr;
  settings->setProperty("drom_section", section);
  return std::unique_ptr<RegistryKey>(new RegistryKey(std::move(settings)));
}

std::unique_ptr<RegistryKey> RegistryKey::create(const std::string& key_path) {
  const QString file = QString::fromStdString(key_file(key_path));
  const QString section = QString::fromStdString(key_section(key_path));
  if (!QDir().mkpath(QFileInfo(file).absolutePath())) return nullptr;
  auto settings = std::make_unique<QSettings>(file, QSettings::IniFormat);
  if (!settings->isWritable()) return nullptr;
  if (!settings->childGroups().contains(section)) {
    // An empty section does not survive in an INI file: a marker makes the key exist.
    settings->setValue(section + "/.key", 1);
    settings->sync();
    if (settings->status() != QSettings::NoError) return nullptr;
  }
  settings->setProperty("drom_section", section);
  return std::unique_ptr<RegistryKey>(new RegistryKey(std::move(settings)));
}

bool RegistryKey::has_value(const std::string& name) const {
  return settings_->contains(QString::fromStdString(name));
}

std::optional<std::string> RegistryKey::read_string(const std::string& name) const {
  const QVariant v = settings_->value(QString::fromStdString(name));
  if (!v.isValid()) return std::nullopt;
  return v.toString().toStdString();
}

std::optional<std::int32_t> RegistryKey::read_dword(const std::string& name) const {
  const QVariant v = settings_->value(QString::fromStdString(name));
  if (!v.isValid()) return std::nullopt;
  bool ok = false;
  const qlonglong n = v.toString().trimmed().toLongLong(&ok);
  // A DWORD holds 32 bits: an unsigned spelling of a negative value reads back the same.
  if (!ok || n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::uint32_t>::max())
    return std::nullopt;
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(n));
}

void RegistryKey::write_string(const std::string& name, const std::string& value) {
  settings_->setValue(QString::fromStdString(name), QString::fromStdString(value));
}

void RegistryKey::write_dword(const std::string& name, std::int32_t value) {
  settings_->setValue(QString::fromStdString(name), QString::number(value));
}

bool RegistryKey::flush() {
  settings_->sync();
  return settings_->status() == QSettings::NoError;
}

}  // namespace drom::platform::qt
