#include "compiler/phases/minimizer/minimizer_run.hpp"

#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "compiler/common/device_library.hpp"
#include "compiler/common/file_names.hpp"
#include "compiler/common/printer.hpp"
#include "compiler/common/run_files.hpp"
#include "compiler/common/work_files.hpp"
#include "compiler/phases/minimizer/minimizer_options.hpp"
#include "compiler/phases/minimizer/minimizer_pass.hpp"
#include "platform/atomic_output.hpp"

namespace drom::minimizer {
namespace {

using common::FilePtr;
using common::ListingAppend;
using common::RemoveOnExit;

constexpr int kArgLibrary = 2;
constexpr int kArgRunNumber = 3;
constexpr int kArgSource = 5;
constexpr int kArgOptions = 6;

// Architecture kinds whose devices share product terms between outputs.
constexpr std::uint8_t kSharedTermArch1 = 3;
constexpr std::uint8_t kSharedTermArch2 = 5;

// The DC file, written under a temporary name and renamed when complete. Every write is
// flushed and checked: a failure is fatal 5 with the DC name.
class DcFile : public DcSink {
 public:
  DcFile(std::string name, MinimizerMessages& messages)
      : name_(std::move(name)), out_(name_), messages_(messages) {
    if (!out_.open()) messages_.fatal(kCouldNotOpen, name_);
  }
  void write(std::string_view bytes) override {
    if (!out_.write(bytes)) messages_.fatal(kDiskWriteError, name_);
  }
  void close() {
    if (!out_.commit()) messages_.fatal(kDiskWriteError, name_);
  }

 private:
  std::string name_;
  platform::AtomicOutput out_;
  MinimizerMessages& messages_;
};

const common::DeviceLibraryMessages& minimizer_library_messages() {
  static const common::DeviceLibraryMessages messages{
      .could_not_open = kCouldNotOpen,
      .bad_library = kBadLibrary,
      .wrong_interface = kInvalidInterface,
      .not_in_library = kNotInLibrary,
      .internal_error = kInternalLibraryResult,
      .not_supported = std::nullopt,
      .no_device = std::nullopt,
      .out_of_memory = kOutOfMemory,
      .library_item = "drom.dl",
      .internal_item = "",
  };
  return messages;
}

// The files of one run: the DM file goes whichever way the run ends (unless a move to
// the DC name failed); a DC file goes unless the run succeeds.
struct RunFiles {
  explicit RunFiles(const std::string& run_number)
      : dm_name(common::work_file_name(common::WorkFile::Mapped, run_number)),
        dc_name(common::work_file_name(common::WorkFile::Minimized, run_number)),
        remove_dm(dm_name),
        remove_dc(dc_name, false) {}
  std::string dm_name;
  std::string dc_name;
  RemoveOnExit remove_dm;
  RemoveOnExit remove_dc;
};

// The DM file goes to the DC name unchanged (nothing in it asks for minimization). A move
// that fails is tried once more after removing any DC file; then it is error 1 and the
// DM file stays.
void pass_through_move(RunFiles& files, MinimizerMessages& messages) {
  // Never over (nor removing) a device node, a pipe or a directory at the DC name.
  if (!platform::replaceable(files.dc_name)) {
    files.remove_dm.keep();
    messages.error(kCouldNotOpen, files.dc_name);
    return;
  }
  if (std::rename(files.dm_name.c_str(), files.dc_name.c_str()) == 0) return;
  std::remove(files.dc_name.c_str());
  if (std::rename(files.dm_name.c_str(), files.dc_name.c_str()) == 0) return;
  files.remove_dm.keep();
  messages.error(kCouldNotOpen, files.dc_name);
}

std::uint8_t fetch_arch_kind(const std::string& library_path, const std::string& device,
                             MinimizerMessages& messages) {
  common::DeviceLibrary library(common::kDlInterface);
  common::dl_fetch_device(library, common::kDlInterface, library_path, device, minimizer_library_messages(),
                          messages);
  try {
    return library.record().arch_kind();
  } catch (const std::out_of_range&) {
    messages.fatal(kBadLibrary, device);
  }
}

void minimize_design(RunFiles& files, const MinimizerOptions& options, const std::string& library_path,
                     MinimizerMessages& messages) {
  FilePtr dm_file(std::fopen(files.dm_name.c_str(), "rb"));
  if (!dm_file) messages.fatal(kCouldNotOpen, files.dm_name);
  DmReader dm(std::move(dm_file), files.dm_name, messages);
  if (dm.read_header().text.starts_with(":")) {
    pass_through_move(files, messages);
    return;
  }
  dm.rewind();

  files.remove_dc.arm();
  DcFile dc(files.dc_name, messages);
  FramePass pass(dm, dc, messages);
  // Only the first group's device is looked up, whatever later groups name.
  const std::string device = pass.copy_group_head();
  const std::uint8_t arch = fetch_arch_kind(library_path, device, messages);
  const bool shared = (arch == kSharedTermArch1 || arch == kSharedTermArch2 || options.shared_terms) &&
                      !options.per_expression;
  pass.run(shared);
  dc.close();
  std::remove(files.dm_name.c_str());
}

}  // namespace

int run_minimizer(MinimizerMessages& messages, int argc, char** argv) {
  messages.start_keep_alive();
  const auto slot = [&](int i) -> std::string {
    return i < argc && argv[i] != nullptr ? std::string(argv[i]) : std::string();
  };
  const MinimizerOptions options = parse_minimizer_options(slot(kArgOptions));
  if (options.console) common::wp_set_console(1);

  RunFiles files(slot(kArgRunNumber));
  const std::string source = slot(kArgSource);
  const std::string listing_path = common::make_out_name(common::dir_part(source), source, ".lst");
  ListingAppend listing(messages, kCouldNotOpen, kDiskWriteError);
  if (options.listing) listing.open(listing_path);
  // The q form names the listing, also when no listing is kept.
  messages.set_q_form(options.q_form, listing_path);

  minimize_design(files, options, slot(kArgLibrary), messages);

  listing.close();
  messages.finish_keep_alive();
  if (messages.error_count() > 0) messages.fatal(-1);
  files.remove_dc.keep();
  return 0;
}

}  // namespace drom::minimizer
