// Fuzz target: any bytes as a device library file, read the way every program reads it.
// A damaged library must give a result code or an out_of_range from an accessor, never
// a read outside the file's bytes.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "compiler/common/device_library.hpp"

namespace {

// Each input becomes this file in the current directory (tests/run_fuzz.sh starts the
// fuzzer in a scratch directory of its own), removed again once it has been read.
const std::string& scratch_path() {
  static const std::string path = "fuzz_library_" + std::to_string(::getpid()) + ".dl";
  return path;
}

void read_everything(const std::string& path) {
  using namespace drom::common;
  DeviceInfoBlock info{};
  dl_get_device_info(info, "g22v10", path);
  dl_get_device_info(info, "unknown", path);

  DeviceLibrary library;
  if (library.open(kDlInterface, path) != DlOpenResult::Opened) return;
  for (const DirectoryEntry& entry : library.read_directory()) {
    if (!entry.in_use()) continue;
    dl_get_device_info(info, entry.name(), path);
    if (!library.load_record(entry)) continue;
    const DeviceRecord& record = library.record();
    if (!record.well_formed()) continue;
    try {
      (void)record.revision();
      for (int s = 4; s <= 12; ++s) {
        Section section = record.section(static_cast<DlSection>(s));
        for (std::size_t i = 0; i < section.count(); ++i) {
          ByteView e = section.entry(i);
          for (std::size_t b = 0; b < e.size(); ++b) (void)e.u8(b);
        }
      }
    } catch (const std::out_of_range&) {
      // A checked accessor refusing an offset is the reader doing its job.
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::FILE* f = std::fopen(scratch_path().c_str(), "wb");
  if (f == nullptr) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  read_everything(scratch_path());
  std::remove(scratch_path().c_str());
  return 0;
}
