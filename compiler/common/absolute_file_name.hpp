#pragma once
// The absolute file of a design and the device it was compiled for. One derivation of
// its name for everyone: the output generator writes it, the simulator kernel reads its
// header to choose an engine, and the engines read it whole. Header-only, so that every
// library that links the common code reaches it without another object file.
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>

#include "compiler/common/device_library.hpp"
#include "compiler/common/file_names.hpp"

namespace drom::common {

inline constexpr const char* kAbsoluteExtension = ".abs";
inline constexpr std::size_t kAbsoluteHeaderSize = 131;
inline constexpr std::size_t kAbsoluteDeviceEntry = 101;  // copy of the device's directory entry
inline constexpr std::size_t kAbsoluteDeviceName = 17;    // name field of that entry

// The source's directory, its base name without a ".pld" extension (any other dot stays
// part of the name), then ".abs": "d/my.design.pld" -> "d/my.design.abs".
inline std::string absolute_file_name(std::string_view source) {
  return make_out_name(dir_part(source), source, kAbsoluteExtension);
}

enum class AbsoluteDevice { Read, CannotOpen, ShortHeader };

// Reads the device name stored in the absolute file's header.
inline AbsoluteDevice read_absolute_device(const std::string& path, std::string& device) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return AbsoluteDevice::CannotOpen;
  char header[kAbsoluteHeaderSize];
  if (!in.read(header, sizeof header)) return AbsoluteDevice::ShortHeader;
  const char* name = header + kAbsoluteDeviceEntry;
  device.assign(name, strnlen(name, kAbsoluteDeviceName));
  return AbsoluteDevice::Read;
}

// Architecture kind of the devices engine V simulates.
inline constexpr std::uint8_t kArchEngineVDevices = 9;

// What the absolute file's device says of the simulation engine: engine V or A, the file
// unreadable, or else one of the device library lookup results (DlLookup).
enum AbsEngineLookup : int { kAbsEngineV = 0, kAbsEngineA = 1, kAbsNotOpened = 2, kAbsShortHeader = 3 };

// The engine for the device named in the absolute file's header (`device` gets its name),
// looked up in the library; both kernels choose the engine so when no device is given.
inline int sim_engine_from_abs(const std::string& abs_path, const std::string& library_path,
                               std::string& device) {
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
  if (result != kDlFound) return result;
  return info[info_field::kArchKind] == kArchEngineVDevices ? kAbsEngineV : kAbsEngineA;
}

}  // namespace drom::common
