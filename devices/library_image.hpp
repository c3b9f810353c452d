#pragma once
// A device library file holding given records: the 199-byte header, the directory of
// 1000 slots and the records back to back.
#include <cstdint>
#include <string>
#include <vector>

#include "devices/device_description.hpp"

namespace drom::devices {

struct LibraryHeaderValues {
  std::uint16_t libnum = 1;
  std::string lib;       // base name of the library file
  std::string revision;  // cgrev
  std::string libtext;
};

std::vector<std::uint8_t> build_library(const LibraryHeaderValues& header,
                                        const std::vector<DeviceImage>& devices);

}  // namespace drom::devices
