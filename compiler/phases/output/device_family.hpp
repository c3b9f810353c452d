#pragma once
// The few device families whose fuse maps need rules of their own, recognised from the
// device name of a design group's header, and the download formats a device allows.
#include <cstdint>
#include <string_view>

namespace drom::output {

enum class DeviceFamily {
  None,
  A,  // "f7024": two extra clock fuses in the selector fields
  B,  // "xl78c800": select rows and shared rows of buried cells
  C,  // "ep312...", "ep324...": OR arrays from a family table
  D,  // "ep1800": local-feedback check before the fuse map
  E,  // "max5...": shared expanders, programming object file instead of JEDEC
  F,  // "v5000": placement passes of their own
  G,  // "v2500b", "v2500blcc": fuse rules from a family table
};

// The family table of families C and G, chosen with the family.
enum class FamilyTable { None, Ep312, Ep324, V2500b };

struct FamilyChoice {
  DeviceFamily family = DeviceFamily::None;
  FamilyTable table = FamilyTable::None;
  int table_rows = 0;
  bool lcc_overlay = false;  // the package overlay of the table ("ep312lcc", "ep324lcc", "v2500blcc")
};

// The tests run in a fixed order and the first that matches decides.
FamilyChoice device_family(std::string_view device_name);

// What a design asks for when it asks a download format.
enum class DownloadRequest : std::uint16_t { Jedec = 256, Hl = 512, AsciiHex = 1024 };

// Whether the device's download-format code (u8 at info offset 43) allows the output.
bool download_code_allows(std::uint8_t code, DownloadRequest request);
// The item of warning 7 for a refused request: "jedec", "hl" or "ascii-hex".
const char* download_request_item(DownloadRequest request);

}  // namespace drom::output
