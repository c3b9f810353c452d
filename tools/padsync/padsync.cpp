#include "tools/padsync/padsync.hpp"

#include <cstdio>
#include <cstdlib>
#include <new>
#include <optional>

#include "compiler/common/device_library.hpp"
#include "compiler/common/file_names.hpp"
#include "compiler/common/printer.hpp"
#include "compiler/common/run_files.hpp"
#include "platform/atomic_output.hpp"
#include "platform/regular_file.hpp"
#include "tools/padsync/padsync_messages.hpp"
#include "tools/padsync/padsync_options.hpp"
#include "tools/padsync/pin_rewriter.hpp"
#include "tools/padsync/placement_reader.hpp"

namespace drom::padsync {
namespace {

// How the device library reader's failures read as padsync messages.
const common::DeviceLibraryMessages kLibraryMessages{
    .could_not_open = kCouldNotOpen,
    .bad_library = kBadLibrary,
    .wrong_interface = kInvalidInterface,
    .not_in_library = kNotInLibrary,
    .internal_error = kUnexpectedLibraryResult,
    .not_supported = std::nullopt,
    .no_device = std::nullopt,
    .out_of_memory = kOutOfMemory,
    .library_item = "",
    .internal_item = "",
};

struct DeviceFacts {
  int pin_count = 0;
  int fitter = 0;
};

// Only a regular file is read (a link to one is followed): a directory, a device or a pipe
// is a file that cannot be opened.
std::string read_or_fail(const std::string& path, PadsyncReporter& reporter) {
  std::optional<std::string> text = platform::read_regular_file(path);
  if (!text) reporter.fatal(kCouldNotOpen, path);
  return std::move(*text);
}

// The backup: the source copied whole to ".bak" (through a temporary file).
std::string back_up_source(const PadsyncFiles& files, PadsyncReporter& reporter) {
  platform::AtomicOutput backup(files.backup);
  if (!backup.open()) reporter.fatal(kCouldNotOpen, files.backup);
  std::string text = read_or_fail(files.source, reporter);
  if (!backup.write(text) || !backup.commit()) reporter.fatal(kDiskWriteError, files.backup);
  return text;
}

std::string library_path(const PadsyncOptions& options, PadsyncReporter& reporter) {
  std::string path;
  if (options.library) {
    path = *options.library;
  } else if (const char* env = std::getenv("LIBDROM")) {
    path = env;
  } else {
    reporter.fatal(kNoLibraryVariable);
  }
  if (std::FILE* probe = std::fopen(path.c_str(), "rb")) {
    std::fclose(probe);
  } else {
    reporter.fatal(kCouldNotOpen, path);
  }
  return path;
}

DeviceFacts read_device(const std::string& path, const std::string& device, PadsyncReporter& reporter) {
  common::DeviceLibrary library;
  common::dl_open_library(library, common::kDlInterface, path, kLibraryMessages, reporter.reporter());
  if (device == "&") reporter.fatal(kNoTargetDevice);
  common::dl_load_device(library, device, kLibraryMessages, reporter.reporter());
  const common::ByteView info = library.record().info();
  return {info.u8(common::info_field::kPinCount), info.u8(common::info_field::kFitter)};
}

int run(const std::vector<std::string>& args, PadsyncReporter& reporter, common::FilePtr& log) {
  const PadsyncOptions options = parse_options(args, reporter);
  if (options.log_name) {
    // A log named by a device or a pipe is written through, as opening it for writing
    // would; any other name that holds no regular file (a directory) cannot be opened.
    log = platform::replaceable(*options.log_name) ? platform::create_replacing(*options.log_name)
                                                   : platform::open_written_through(*options.log_name);
    if (!log) reporter.fatal(kCouldNotOpen, *options.log_name);
    reporter.set_output(log.get());
  }
  reporter.print(banner_text());

  const PadsyncFiles files = padsync_files(options.source);
  const std::string source = back_up_source(files, reporter);

  PinTable table;
  if (!options.float_pins) {
    const std::string library = library_path(options, reporter);
    const DeviceFacts device = read_device(library, options.device, reporter);
    PlacementFormat format;
    format.ppn = device.fitter == 4;
    format.mach = options.device.compare(0, 4, "mach") == 0;
    format.pin_count = device.pin_count;
    const std::string& placement_name = format.ppn ? files.ppn : files.plc;
    const std::string placements = read_or_fail(placement_name, reporter);
    reporter.print("\nReading pin placement file: " + placement_name + "\n");
    table = read_placements(placements, format, reporter);
    // -p keeps the package pins 1 to the pin count (the last pin included).
    if (options.pins_only) table.drop_above(device.pin_count);
  }

  // The rewrite replaces the source by a new file as a user's file is saved: for a source
  // reached through a symbolic link the file the link leads to, while the link stays; one
  // the user may not write, or anything but a regular file, is refused as opening it for
  // writing would be; the new file takes the source's permissions.
  platform::AtomicOutput output(files.source);
  if (output.open_for_save() != 0) reporter.fatal(kCouldNotOpen, files.source);
  reporter.print("\nPlacing pin numbers in file: " + files.source + "\n\n");
  const std::string rewritten = rewrite_source(
      source, table, {.float_pins = options.float_pins, .pins_only = options.pins_only}, reporter);
  if (!output.write(rewritten) || !output.commit()) reporter.fatal(kDiskWriteError, files.source);
  return 0;
}

}  // namespace

PadsyncFiles padsync_files(const std::string& source_word) {
  const std::string dir = common::dir_part(source_word);
  return {common::make_out_name(dir, source_word, ".pld"), common::make_out_name(dir, source_word, ".bak"),
          common::make_out_name(dir, source_word, ".plc"), common::make_out_name(dir, source_word, ".ppn")};
}

int padsync_main(const std::vector<std::string>& args) {
  if (args.size() < 3) {
    const std::string usage = usage_text();
    std::fwrite(usage.data(), 1, usage.size(), stdout);
    std::fflush(stdout);
    return 0;
  }
  common::wp_set_console(1);
  PadsyncReporter reporter(stdout);
  common::FilePtr log;
  try {
    return run(args, reporter, log);
  } catch (const common::FatalError&) {
    return 1;
  } catch (const std::bad_alloc&) {
    try {
      reporter.fatal(kOutOfMemory, "initialization");
    } catch (const common::FatalError&) {
    }
    return 1;
  }
}

}  // namespace drom::padsync
