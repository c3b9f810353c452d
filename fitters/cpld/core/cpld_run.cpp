#include "fitters/cpld/core/cpld_run.hpp"

namespace drom::cpld {

CpldRun::CpldRun(const DeviceModel& device_model, std::ostream& console)
    : device(device_model), kit(console), host(*this) {
  kit.host = &host;
}

}  // namespace drom::cpld
