/*
 * Picks the simulation engine from the architecture kind in a device's information block.
 * choose_sim_engine() takes the device from its argument or, for "&", from the absolute file, and
 * both paths end in dl_get_device_info(). Nothing is reported here: a failure travels back in the
 * EngineChoice as a message number and item. The two paths differ in how they treat a library that
 * cannot be opened: a given device falls back to engine A, a device from the file yields a
 * failure.
 */
#include "compiler/common/engine_choice.hpp"

#include <utility>

#include "compiler/common/absolute_file_name.hpp"
#include "compiler/common/device_library.hpp"

namespace drom::common {
namespace {

SimEngine engine_of(const DeviceInfoBlock& info) {
  // Kind 9 gives V; kind 8 gives A, although both kinds set na[8] in DeviceRecord.
  return info[info_field::kArchKind] == kArchEngineVDevices ? SimEngine::V : SimEngine::A;
}

EngineChoice chosen(SimEngine engine) {
  EngineChoice choice;
  choice.engine = engine;
  return choice;
}

// The engine keeps its default A here, so callers must look at failure before they use engine.
EngineChoice failed(int message, std::string item = {}) {
  EngineChoice choice;
  choice.failure = message;
  choice.item = std::move(item);
  return choice;
}

// The lookup failures that both sources of the device report alike.
std::optional<EngineChoice> lookup_failure(int result, const std::string& device, const std::string& library,
                                           const EngineChoiceMessages& messages) {
  switch (result) {
    case kDlWrongInterface:
      return failed(messages.invalid_interface);
    case kDlDeviceUnknown:
      return failed(messages.no_target_device);
    case kDlNotInLibrary:
      return failed(messages.not_in_library, device);
    case kDlBadLibrary:
      return failed(messages.bad_library, library);
    default:
      // Codes 5 and 6 end up here, and each caller decides what they mean.
      return std::nullopt;
  }
}

EngineChoice from_device(const std::string& device, const std::string& library,
                         const EngineChoiceMessages& messages) {
  DeviceInfoBlock info{};
  const int result = dl_get_device_info(info, device, library);
  if (result == kDlFound) return chosen(engine_of(info));
  return lookup_failure(result, device, library, messages).value_or(chosen(SimEngine::A));
}

EngineChoice from_absolute_file(const std::string& source, const std::string& library,
                                const EngineChoiceMessages& messages) {
  const std::string abs_path = absolute_file_name(source);
  std::string device;
  const int result = sim_engine_from_abs(abs_path, library, device);
  // One int can carry both enums because their values do not overlap: 0 to 3 come from the
  // absolute file step, 5 to 12 from the library lookup.
  switch (result) {
    case kAbsEngineV:
      return chosen(SimEngine::V);
    case kAbsEngineA:
      return chosen(SimEngine::A);
    case kAbsNotOpened:
      return failed(messages.could_not_open, abs_path);
    case kAbsShortHeader:
      return failed(messages.file_read_error, abs_path);
    case kDlCannotOpen:
      return failed(messages.could_not_open, library);
    default:
      break;
  }
  // Tested before the general fallbacks, since lookup_failure() has no answer for this code and it
  // would otherwise end as the undefined error or engine A.
  if (result == kDlOpenFailed && messages.library_read_error)
    return failed(*messages.library_read_error, library);
  if (auto failure = lookup_failure(result, device, library, messages)) return *failure;
  if (messages.undefined_error) return failed(*messages.undefined_error, "undefined error");
  return chosen(SimEngine::A);
}

}  // namespace

int sim_engine_from_abs(const std::string& abs_path, const std::string& library_path, std::string& device) {
  switch (read_absolute_device(abs_path, device)) {
    case AbsoluteDevice::CannotOpen:
      return kAbsNotOpened;
    case AbsoluteDevice::ShortHeader:
      return kAbsShortHeader;
    case AbsoluteDevice::Read:
      break;
  }
  DeviceInfoBlock info{};
  const int result = dl_get_device_info(info, device, library_path);
  // kDlFound itself is not passed on; it becomes one of the two engine codes below.
  if (result != kDlFound) return result;
  return engine_of(info) == SimEngine::V ? kAbsEngineV : kAbsEngineA;
}

EngineChoice choose_sim_engine(const std::string& device, const std::string& library_path,
                               const std::string& source, const EngineChoiceMessages& messages) {
  if (device != "&") return from_device(device, library_path, messages);
  return from_absolute_file(source, library_path, messages);
}

}  // namespace drom::common
