#pragma once
// Reader of the device library file (drom.dl): header, directory of at most 1000
// entries, device records made of 13 section descriptors and their sections.
#include <array>
#include <cstdint>
#include <string>

namespace drom::common {

inline constexpr std::uint16_t kLibraryMagic = 54321;
inline constexpr std::size_t kDeviceInfoSize = 152;
using DeviceInfoBlock = std::array<std::uint8_t, kDeviceInfoSize>;

// Results of the kernel form.
enum DlLookup : int {
  kDlFound = 4,
  kDlCannotOpen = 5,     // "could not open:  "
  kDlOpenFailed = 6,     // "file read error, unexpected end of file: "
  kDlWrongInterface = 8, // "invalid library interface"
  kDlDeviceUnknown = 9,  // the name is "unknown": "target device not specified"
  kDlNotInLibrary = 10,  // "device not in library:  "
  kDlBadLibrary = 12,    // "bad library file:  "
};

// Kernel form: looks the device up and copies its 152-byte information block.
int dl_get_device_info(DeviceInfoBlock& info, const std::string& device_name, const std::string& library_path);

}  // namespace drom::common
