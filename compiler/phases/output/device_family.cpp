/*
 * Maps a device name to its family and fuse table through ordered string tests, and checks a
 * download request against the device's format code; no state is kept between calls.
 */
#include "compiler/phases/output/device_family.hpp"

namespace drom::output {

FamilyChoice device_family(std::string_view name) {
  if (name == "f7024") return {DeviceFamily::A};
  if (name == "xl78c800") return {DeviceFamily::B};
  // A prefix test: "ep312lcc" and a longer name such as "ep312x" both get 12 rows, but the overlay
  // needs the exact lcc name.
  if (name.starts_with("ep312")) return {DeviceFamily::C, FamilyTable::Ep312, 12, name == "ep312lcc"};
  if (name.starts_with("ep324")) return {DeviceFamily::C, FamilyTable::Ep324, 24, name == "ep324lcc"};
  if (name == "ep1800") return {DeviceFamily::D};
  if (name.starts_with("max5")) return {DeviceFamily::E};
  if (name == "v5000") return {DeviceFamily::F};
  if (name == "v2500b") return {DeviceFamily::G, FamilyTable::V2500b, 24, false};
  if (name == "v2500blcc") return {DeviceFamily::G, FamilyTable::V2500b, 24, true};
  return {};
}

bool download_code_allows(std::uint8_t code, DownloadRequest request) {
  switch (request) {
    case DownloadRequest::Jedec:
      // Codes 4 and 5 allow two formats each: 4 gives JEDEC and ASCII-hex, 5 gives JEDEC and HL. A
      // code such as 0 or 6 allows none.
      return code == 1 || code == 4 || code == 5;
    case DownloadRequest::Hl:
      return code == 2 || code == 5;
    case DownloadRequest::AsciiHex:
      return code == 3 || code == 4;
  }
  return false;
}

const char* download_request_item(DownloadRequest request) {
  switch (request) {
    case DownloadRequest::Jedec:
      return "jedec";
    case DownloadRequest::Hl:
      return "hl";
    case DownloadRequest::AsciiHex:
      return "ascii-hex";
  }
  return "";
}

}  // namespace drom::output
