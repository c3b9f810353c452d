#pragma once
// The absolute file of a design and the device it was compiled for. One derivation of
// its name for everyone: the output generator writes it, both kernels read its header to
// choose an engine (engine_choice.hpp), and the engines read it whole. Header-only, so
// that every library that links the common code reaches it without another object file.
#include <fstream>
#include <string>
#include <string_view>

#include "compiler/common/byte_codec.hpp"
#include "compiler/common/file_names.hpp"
#include "compiler/common/intermediate_file.hpp"

namespace drom::common {

inline constexpr const char* kAbsoluteExtension = ".abs";

// The source's directory, its base name without a ".pld" extension (any other dot stays
// part of the name), then ".abs": "d/my.design.pld" -> "d/my.design.abs".
inline std::string absolute_file_name(std::string_view source) {
  return make_out_name(dir_part(source), source, kAbsoluteExtension);
}

enum class AbsoluteDevice { Read, CannotOpen, ShortHeader };

// Reads the device name stored in the absolute file's header: the name field of the
// copy of the device's directory entry.
inline AbsoluteDevice read_absolute_device(const std::string& path, std::string& device) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return AbsoluteDevice::CannotOpen;
  char header[kIfileHeaderSize];
  if (!in.read(header, sizeof header)) return AbsoluteDevice::ShortHeader;
  device =
      ByteReader(std::string_view(header, sizeof header)).text(ifile_header_field::kDevice, kDeviceNameField);
  return AbsoluteDevice::Read;
}

}  // namespace drom::common
