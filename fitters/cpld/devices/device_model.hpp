#pragma once
// The device as the fitter sees it: one read-only model per build (the QZV7180, QZV7140 or
// QZV7120), its constant data, and a hooks class for the few routines that differ between
// the builds. Every other module asks the model and holds no device numbers of its own.
#include <span>
#include <string_view>

namespace drom::cpld {

struct CpldRun;

struct DeviceParams {
  int block_count = 0;
  int macrocell_count = 0;
  int dedicated_input_count = 0;
  int uim_candidate_count = 0;
  int routing_limit = 0;
};

// The routines that differ between builds; the defaults do nothing.
class DeviceHooks {
 public:
  virtual ~DeviceHooks() = default;
};

struct DeviceModel {
  std::string_view number;  // "7180", "7140" or "7120"
  DeviceParams params;
  std::span<const std::string_view> packages;  // the package names of the build, in order
  std::string_view default_package;            // the package of a run without a device name
  const DeviceHooks* hooks = nullptr;
};

// The QZV7180 build's model.
const DeviceModel& Qzv7180Device();

}  // namespace drom::cpld
