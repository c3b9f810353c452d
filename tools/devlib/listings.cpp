#include "tools/devlib/listings.hpp"

#include <functional>

#include "compiler/common/device_library.hpp"
#include "compiler/common/file_names.hpp"
#include "tools/devlib/library_access.hpp"
#include "tools/devlib/messages.hpp"

namespace drom::devlib {
namespace {

using common::DirectoryEntry;

constexpr int kNamesPerRow = 5;

// Fields of the device information block that the long listing prints.
constexpr std::size_t kInfoRevision = 0;    // u16
constexpr std::size_t kInfoPins = 8;        // u8
constexpr std::size_t kInfoFuses = 21;      // u32
constexpr std::size_t kInfoPterms = 29;     // u16
constexpr std::size_t kExtensionName = 20;  // char[20] at 0 of an extension entry

enum class Walk {
  AllSlots,        // all 1000 slots
  UntilEmptySlot,  // up to the first slot whose size is 0
};

// The frame the listings share. `heading` prints what comes after the title; `row` is
// called for each listed slot; `before_warnings` is printed when names were given.
void run_listing(const ListRequest& request, std::FILE* out, common::MessageReporter& reporter, Walk walk,
                 const std::function<void()>& heading,
                 const std::function<void(SourceLibrary&, const DirectoryEntry&)>& row,
                 const std::function<void()>& after_walk, const char* before_warnings) {
  SourceLibrary library(request.library, reporter);
  library.read_directory();
  std::fprintf(out, "%s  rev:%s\n\n", request.library.c_str(), library.header().revision_text().c_str());
  heading();

  std::vector<bool> found(request.devices.size(), false);
  for (const DirectoryEntry& entry : library.directory()) {
    if (walk == Walk::UntilEmptySlot && entry.size() == 0) break;
    if (!entry.in_use()) continue;
    if (request.devices.empty()) {
      row(library, entry);
      continue;
    }
    // A name given twice lists its device twice.
    const std::string name = entry.name();
    for (std::size_t i = 0; i < request.devices.size(); ++i) {
      if (request.devices[i] != name) continue;
      found[i] = true;
      row(library, entry);
    }
  }
  after_walk();

  if (request.devices.empty()) return;
  std::fputs(before_warnings, out);
  for (std::size_t i = 0; i < request.devices.size(); ++i) {
    if (!found[i]) reporter.warning(kNotListed, request.devices[i]);
  }
}

}  // namespace

void list_names(const ListRequest& request, std::FILE* out, common::MessageReporter& reporter) {
  int in_row = 0;
  run_listing(
      request, out, reporter, Walk::AllSlots, [] {},
      [&](SourceLibrary&, const DirectoryEntry& entry) {
        std::fprintf(out, "%-12s  ", entry.name().c_str());
        if (++in_row == kNamesPerRow) {
          std::fputs("\n", out);
          in_row = 0;
        }
      },
      // The last row is always ended, so a multiple of five names ends with an empty row.
      [&] { std::fputs("\n", out); }, "");
}

void list_long(const ListRequest& request, std::FILE* out, common::MessageReporter& reporter) {
  run_listing(
      request, out, reporter, Walk::UntilEmptySlot,
      [&] {
        std::fprintf(out, "%-12s  %-3s   %-4s  %-5s  %-6s\n", "Device", "Rev", "Pins", "Fuses", "Pterms");
        std::fputs("------------  ---   ----  -----  ------\n", out);
      },
      [&](SourceLibrary& library, const DirectoryEntry& entry) {
        const common::DeviceRecord record = library.load(entry);
        const common::ByteView info = record.info();
        std::fprintf(out, "%-12s   %02d   %3d   %5lu   %4u\n", entry.name().c_str(), info.u16(kInfoRevision),
                     info.u8(kInfoPins), static_cast<unsigned long>(info.u32(kInfoFuses)),
                     static_cast<unsigned>(info.u16(kInfoPterms)));
      },
      [] {}, "\n");
}

void list_extensions(const ListRequest& request, std::FILE* out, common::MessageReporter& reporter) {
  run_listing(
      request, out, reporter, Walk::AllSlots,
      [&] {
        std::fprintf(out, "%-12s  %s\n", "Device", "Extensions");
        std::fputs("------------  ----------------------\n", out);
      },
      [&](SourceLibrary& library, const DirectoryEntry& entry) {
        const common::DeviceRecord record = library.load(entry);
        const common::Section extensions = record.section(common::DlSection::Extension);
        std::fprintf(out, "%-12s   ", entry.name().c_str());
        for (std::size_t i = 0; i < extensions.count(); ++i) {
          std::string name = extensions.entry(i).text(0, kExtensionName);
          common::str_upper(name);
          std::fprintf(out, "%s ", name.c_str());
        }
        std::fputs("\n", out);
      },
      [] {}, "\n");
}

}  // namespace drom::devlib
