#include <array>

#include "fitters/cpld/devices/device_model.hpp"

namespace drom::cpld {

namespace {
constexpr std::array<std::string_view, 5> kPackages = {"PLCC68", "PLCC84", "PQFP100", "TQFP100", "PQFP160"};
const DeviceHooks kHooks;
}  // namespace

const DeviceModel& Qzv7180Device() {
  static const DeviceModel model{"7180", {8, 128, 4, 27, 5}, kPackages, "PQFP100", &kHooks};
  return model;
}

}  // namespace drom::cpld
