// The QZV7180 build's model: its parameters and the tables of qzv7180_tables.cpp.
#include <array>

#include "fitters/cpld/devices/device_model.hpp"
#include "fitters/cpld/devices/qzv7180_tables.hpp"

namespace drom::cpld {

namespace {
// Gathers the QZV7180's parameters, package names and tables into one DeviceModel, which is built
// on the first call and shared by reference from then on.
constexpr std::array<std::string_view, 5> kPackages = {"PLCC68", "PLCC84", "PQFP100", "TQFP100", "PQFP160"};
// The plain base hooks, as this build overrides none of them. The model keeps this object's
// address, so it needs static storage.
const DeviceHooks kHooks;
}  // namespace

const DeviceModel& Qzv7180Device() {
  static const DeviceModel model{
      .number = "7180",
      .params = {8, 128, 4, 27, 5},
      .packages = kPackages,
      .default_package = "PQFP100",
      .hooks = &kHooks,
      .package_data = qzv7180::kPackages,
      .fallback_package = "PLCC84",
      .other_usable_io = 68,
      .speed = &qzv7180::kSpeed,
      .oe_sources = qzv7180::kOeSources,
      .uim_sources = qzv7180::kUimSources,
      .uim_group_limit = 20,
      .wrong_device_default = "P7180Q100",
      .usage_device_line = "   -device device_name (P7180C68/P7180C84/P7180T100/P7180Q100/P7180Q160)\n"};
  return model;
}

}  // namespace drom::cpld
