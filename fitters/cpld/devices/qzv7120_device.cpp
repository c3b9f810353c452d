// The QZV7120 build's model: its parameters and the tables of qzv7120_tables.cpp. Its routing
// recovery parts are the UIM lines 0-9, 10-19, 20-29 and 30-39, and it numbers its foldback
// and buried nodes from the 44-pin package's own count (45-76, 77-108), which a
// pre-assignment turns into the fitter's numbers (300 + k, 600 + k).
#include <array>

#include "fitters/cpld/devices/device_model.hpp"
#include "fitters/cpld/devices/qzv7120_tables.hpp"

namespace drom::cpld {

namespace {

constexpr std::array<std::string_view, 2> kQzv7120Packages = {"PLCC44", "TQFP44"};

class Qzv7120Hooks : public DeviceHooks {
 public:
  int UimPartCount() const override { return 4; }
  int UimPartOfLine(int line) const override { return line / 10; }
  int PreassignNumber(int number) const override {
    if (number >= 45 && number <= 76) return number + 256;
    if (number >= 77 && number <= 108) return number + 524;
    return number;
  }
};
const Qzv7120Hooks kQzv7120Hooks;

}  // namespace

const DeviceModel& Qzv7120Device() {
  static const DeviceModel model{
      .number = "7120",
      .params = {2, 32, 4, 5, 3},
      .packages = kQzv7120Packages,
      .default_package = "PLCC44",
      .hooks = &kQzv7120Hooks,
      .package_data = qzv7120::kPackages,
      .fallback_package = "PLCC44",
      .other_usable_io = 36,
      .speed = &qzv7120::kSpeed,
      .oe_sources = qzv7120::kOeSources,
      .uim_sources = qzv7120::kUimSources,
      .uim_group_limit = 10,
      .wrong_device_default = "PLCC44",
      .usage_device_line = "   -device (or -dev) device_name (P7120C44/P7120T44)\n"};
  return model;
}

}  // namespace drom::cpld
