// Fuzz target: any text as a signal file, read into an empty design signal list and into
// a document with signals and buses whose equations it may set. The document keeps its
// invariants; matching marks entries without failing.
#include <cstddef>
#include <cstdint>
#include <string>

#include "waveform/document/fuzz/fuzz_design.hpp"
#include "waveform/document/si_reader.hpp"
#include "waveform/document/sim_reader.hpp"

using namespace drom::wavedoc;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  Document doc;
  cSignals sim;
  ReadSIMText(doc, sim, fuzz::kSignalFile);
  ReadSIText(doc, sim, "fuzz.si", fuzz::kTestProgram);
  cSignals list;
  ReadSIMText(doc, list, text);
  MatchSimSignals(doc, list);
  ReadSIMText(doc, sim, text);
  if (!CheckInvariants(doc).empty()) __builtin_trap();
  return 0;
}
