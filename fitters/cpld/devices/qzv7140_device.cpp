// The QZV7140 build's model: its parameters and the tables of qzv7140_tables.cpp. Its routing
// recovery parts are the even and the odd lines of each half of the UIM lines (0-19, 20-39).
#include <array>

#include "fitters/cpld/devices/device_model.hpp"
#include "fitters/cpld/devices/qzv7140_tables.hpp"
#include "fitters/cpld/devices/qzv7180_tables.hpp"

namespace drom::cpld {

namespace {

constexpr std::array<std::string_view, 6> kQzv7140Packages = {"PLCC44", "TQFP44",  "PLCC68",
                                                              "PLCC84", "PQFP100", "TQFP100"};

class Qzv7140Hooks : public DeviceHooks {
 public:
  int UimPartCount() const override { return 4; }
  int UimPartOfLine(int line) const override { return (line >= 20 ? 2 : 0) + line % 2; }
};
const Qzv7140Hooks kQzv7140Hooks;

}  // namespace

const DeviceModel& Qzv7140Device() {
  static const DeviceModel model{
      .number = "7140",
      .params = {4, 64, 4, 9, 3},
      .packages = kQzv7140Packages,
      .default_package = "PLCC44",
      .hooks = &kQzv7140Hooks,
      .package_data = qzv7140::kPackages,
      .fallback_package = "PLCC44",
      .other_usable_io = 36,
      .speed = &qzv7180::kSpeed,  // the same delays as the QZV7180
      .oe_sources = qzv7140::kOeSources,
      .uim_sources = qzv7140::kUimSources,
      .uim_group_limit = 10,
      .wrong_device_default = "PLCC44",
      .usage_device_line =
          "   -device device_name (P7140C44/P7140T44/P7140C68/P7140C84/P7140Q100/P7140T100)\n"};
  return model;
}

}  // namespace drom::cpld
