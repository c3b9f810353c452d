/*
 * Sets up the state of one run and ends a failed one. The constructor fills the argument slots,
 * which the entry forms then overwrite through set_na. A fatal call prints the closing texts and
 * throws, so nothing after it runs.
 */
#include "simulator/kernel/sim_kernel_context.hpp"

#include <cstdio>

#include "compiler/common/printer.hpp"
#include "compiler/common/run_status.hpp"
#include "simulator/kernel/sim_kernel_messages.hpp"

namespace drom::sim_kernel {

SimKernelContext::SimKernelContext(Form f, std::int32_t n, const EngineEntries& e)
    : form(f), number(n), entries(e), reporter(sim_kernel_dialect()) {
  // Every slot starts at its own "&": the mark of an argument that was not given.
  for (std::size_t i = 0; i < ampersands_.size(); ++i) {
    // Slots point into this object, so a memberwise copy would still point at the source's array.
    ampersands_[i] = {'&', '\0'};
    na_[i] = ampersands_[i].data();
  }
  na_[9] = nullptr;
  start_time = std::time(nullptr);
}

void SimKernelContext::fatal(int code, const std::string& item) {
  // kSilentFatal (-1) skips only this message.
  if (code >= 0) reporter.error(code, item);
  common::out_fprintf(stdout, "Total time: %ld secs\n", static_cast<long>(seconds_since_start()));
  std::fflush(stdout);
  status_text("Simulation Errors encountered");
  throw RunAborted{};
}

void SimKernelContext::status_text(const char* text) const { common::send_status_text(notify, text); }

void SimKernelContext::status_module(const std::string& name) const {
  common::send_status_module(notify, status_listbox, name, seconds_since_start());
}

}  // namespace drom::sim_kernel
