#pragma once
// The absolute file of a design and the device it was compiled for. One derivation of
// its name for everyone: the output generator writes it, both kernels read its header to
// choose an engine (engine_choice.hpp), and the engines read it whole. Header-only, so
// that every library that links the common code reaches it without another object file.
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

}  // namespace drom::common
