/*
 * Sets up the ten-slot argument vector handed to the phases, and ends a failed run by printing its
 * closing texts and throwing to the callers.
 */
#include "compiler/kernel/kernel_context.hpp"

#include <cstdio>

#include "compiler/common/printer.hpp"
#include "compiler/kernel/kernel_messages.hpp"

namespace drom::kernel {

KernelContext::KernelContext(Form f, std::int32_t n, const PhaseEntries& e)
    : form(f), number(n), entries(e), reporter(kernel_dialect()), phases(initial_phase_table()) {
  // Every slot starts at its own "&": the mark of an argument that was not given.
  for (std::size_t i = 0; i < ampersands_.size(); ++i) {
    ampersands_[i] = {'&', '\0'};
    na_[i] = ampersands_[i].data();
  }
  // Ends the vector as argv ends: the phases are told of 9 arguments, slots 0 to 8.
  na_[9] = nullptr;
  start_time = std::time(nullptr);
}

char** KernelContext::argument_vector() {
  // Taken afresh at each call, since appending to letters may move its buffer.
  if (form == Form::CommandLine) na_[6] = const_cast<char*>(letters.empty() ? "&" : letters.c_str());
  return na_.data();
}

void KernelContext::fatal(int code, const std::string& item) {
  if (code >= 0) reporter.error(code, item);
  common::out_fprintf(stdout, "Total time: %ld secs\n", static_cast<long>(seconds_since_start()));
  common::out_fprintf(stdout, "%s", closing_text(code));
  std::fputc(7, stderr);
  std::fflush(stdout);
  status_text("Errors encountered");
  // run_phases catches this to remove a failed compile's results, then throws it on.
  throw RunAborted{};
}

}  // namespace drom::kernel
