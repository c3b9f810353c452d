#include "compiler/phases/output/output_run.hpp"

#include <ctime>
#include <string>

#include "compiler/common/file_names.hpp"
#include "compiler/common/printer.hpp"
#include "compiler/common/run_files.hpp"
#include "compiler/common/work_files.hpp"
#include "compiler/phases/output/output_driver.hpp"

namespace drom::output {
namespace {

constexpr int kArgSharedDir = 1;
constexpr int kArgLibrary = 2;
constexpr int kArgRunNumber = 3;
constexpr int kArgSource = 5;
constexpr int kArgOptions = 6;
constexpr int kArgNa8 = 8;

// The C library's 24-character date form, without its line end.
std::string creation_time() {
  const std::time_t now = std::time(nullptr);
  char buffer[64];
  std::tm local{};
  localtime_r(&now, &local);
  if (std::strftime(buffer, sizeof buffer, "%a %b %e %H:%M:%S %Y", &local) == 0) return {};
  return buffer;
}

}  // namespace

int run_output(OutputMessages& messages, int argc, char** argv) {
  const auto slot = [&](int i) -> std::string {
    return i < argc && argv[i] != nullptr ? std::string(argv[i]) : std::string();
  };
  OutputRun run(messages);
  run.options = output_parse_options(slot(kArgOptions));
  if (run.options.console) common::wp_set_console(1);
  run.shared_dir = slot(kArgSharedDir);
  run.library_path = slot(kArgLibrary);
  run.run_number = slot(kArgRunNumber);
  run.source = slot(kArgSource);
  run.na8_is_one = slot(kArgNa8) == "1";
  run.fuse_file = common::work_file_name(common::WorkFile::Fuses, run.run_number);
  run.property_file = common::work_file_name(common::WorkFile::Properties, run.run_number);
  run.fitter_command_file = common::work_file_name(common::WorkFile::FitterCommand, run.run_number);

  // The work files handed to the phase go at the end of the run, whichever way it ends
  // (the fuse file too when no fuse map took it); the fitter command file stays only
  // after a run without errors, and so do the results.
  common::RemoveOnExit remove_dc(common::work_file_name(common::WorkFile::Minimized, run.run_number));
  common::RemoveOnExit remove_properties(run.property_file);
  common::RemoveOnExit remove_fuses(run.fuse_file);

  const std::string listing_path = common::make_out_name(common::dir_part(run.source), run.source, ".lst");
  common::ListingAppend listing(messages, kCouldNotOpen, kDiskWriteError);
  if (run.options.has(kFlagListing)) {
    listing.open(listing_path);
    if (!listing.is_open()) messages.fatal(-1);
    run.listing = listing.file();
  }
  messages.set_q_form(run.options.q, run.options.has(kFlagListing) ? listing_path : std::string());
  run.created = creation_time();

  output_generate(run);

  run.listing = nullptr;
  listing.close();
  if (messages.error_count() > 0) messages.fatal(-1);
  run.removed_on_failure.keep();
  return 0;
}

}  // namespace drom::output
