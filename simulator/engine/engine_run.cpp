#include "simulator/engine/engine_run.hpp"

#include <new>
#include <utility>

#include "compiler/common/absolute_file_name.hpp"
#include "compiler/common/file_names.hpp"
#include "compiler/common/printer.hpp"
#include "platform/atomic_output.hpp"
#include "platform/host_hooks.hpp"
#include "simulator/core/sim_listing.hpp"
#include "simulator/engine/simulation_run.hpp"

namespace drom::sim {
namespace {

constexpr std::size_t kSlotSource = 5;
constexpr std::size_t kSlotOptions = 6;

}  // namespace

EngineRun::EngineRun(char** argv) : messages(reporter, console, position), na_(common::copy_args(argv)) {
  source = arg(kSlotSource);
  options = parse_engine_options(arg(kSlotOptions));
  messages.set_hooks(this);
}

const char* EngineRun::arg(std::size_t slot) const {
  // The copy ends with the caller's null entry: slots past it were not given.
  return slot + 1 < na_.size() ? na_[slot] : "&";
}

std::string EngineRun::out_name(std::string_view extension) const {
  return common::make_out_name(common::dir_part(source), source, extension);
}

std::string EngineRun::absolute_file() const { return common::absolute_file_name(source); }

// A run that stops leaves no listing or waveform file: its own temporaries go, and so do
// the design's older ones, which would otherwise pass for this run's result. When the
// listing or the waveform file itself could not be written, the older files stay exactly
// as they were (the run could not replace them, and must not have spoiled them).
void EngineRun::close_files() {
  messages.set_listing(nullptr, nullptr);
  const bool outputs_failed = listing.failed() || waveform.failed();
  waveform.discard();
  listing.discard();
  if (!options.listing || outputs_committed_ || outputs_failed) return;
  for (const char* extension : {".so", ".wo"}) platform::remove_output(out_name(extension));
}

void EngineRun::commit_outputs() {
  messages.drain_outputs();  // a failed write is reported for the file that failed first
  messages.set_listing(nullptr, nullptr);
  // Written in full first, then renamed, so that a write error leaves neither file
  // replaced. The symbol-driven engine tests its listing first.
  FileStream* order[2] = {&waveform, &listing};
  if (variant == EngineVariant::DesignSymbols) std::swap(order[0], order[1]);
  for (FileStream* file : order)
    if (!file->flush()) fatal(kCouldNotWriteFile, file->name());
  for (FileStream* file : order)
    if (!file->commit()) fatal(kCouldNotWriteFile, file->name());
  outputs_committed_ = true;
}

int run_simulation(EngineRun& run) {
  SimulationRun simulation(run);
  simulation.run();
  return run.reporter.error_count() > 0 ? 1 : 0;
}

int simulate_main(EngineRun& run) {
  if (run.options.console) common::wp_set_console(1);
  if (run.options.listing) {
    if (!run.listing.open(run.out_name(".so"))) run.fatal(kCouldNotOpen, run.listing.name());
    if (!run.waveform.open(run.out_name(".wo"))) run.fatal(kCouldNotOpen, run.waveform.name());
    run.messages.set_listing(&run.listing, &run.waveform);
    SimListing(run.messages, run.options.console).write_output_headers(run.source, created_text(run.clock()));
  }
  run_simulation(run);
  // The input was read to its end: the listing and the waveform file are complete, and
  // with counted errors (expected values not met) they are what reports them.
  if (run.options.listing) run.commit_outputs();
  if (run.reporter.error_count() > 0) run.fatal(-1);
  return 0;
}

std::int32_t engine_proc(std::uint32_t listbox, std::uint32_t notify, std::int32_t argc, char** argv,
                         EngineVariant variant) {
  platform::WaitCursor cursor;
  // No list box means the console: output to a window that does not exist is lost.
  common::wp_set_console(listbox == 0 ? 1 : 0);
  common::wp_set_listbox(listbox);
  common::set_notify_window(notify);
  if (argc < 3 || argv == nullptr) return 1;
  try {
    EngineRun run(argv);
    run.variant = variant;
    run.messages.set_text_set(variant == EngineVariant::DesignSymbols ? SimTextSet::DesignSymbols
                                                                      : SimTextSet::DeviceRecords);
    try {
      return simulate_main(run);
    } catch (const common::FatalError&) {
      return 1;
    } catch (const std::bad_alloc&) {
      try {
        run.fatal(kOutOfMemory, "initialization");
      } catch (const common::FatalError&) {
      }
      return 1;
    } catch (...) {
      // Any other end of the run leaves its files as the fatal path does.
      run.close_files();
      return 1;
    }
  } catch (...) {
    return 1;
  }
}

}  // namespace drom::sim
