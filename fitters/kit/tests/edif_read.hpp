#pragma once
// Test helper: an EDIF text read by the kit against aprim.lib through the command runner, with
// what the command printed and the error number it stored.
#include <sstream>
#include <string>

#include "fitters/kit/core/messages.hpp"
#include "fitters/kit/readers/edif_reader.hpp"

namespace edif_read {

struct ReadResult {
  int result = 0;
  drom::fitkit::FctPtr fct;
  std::string console;
  int error_number = 0;
};

inline ReadResult ReadText(const std::string& text) {
  using namespace drom::fitkit;
  std::ostringstream console;
  KitRun run{console};
  ReadResult r;
  r.result = KitRunCommand(run, [&] { return EdifReadCommand(run, text, DROM_APRIM_LIB, r.fct); });
  r.console = console.str();
  r.error_number = run.error_number;
  return r;
}

}  // namespace edif_read
