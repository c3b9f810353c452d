// Fuzz target: any text as a simulation input, read against a fixed design. The document
// must keep its invariants whatever the read gives; a file read cleanly must write a file
// that reads cleanly, and writing that again must give the same bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "waveform/document/fuzz/fuzz_design.hpp"
#include "waveform/document/si_reader.hpp"
#include "waveform/document/si_writer.hpp"
#include "waveform/document/sim_reader.hpp"

using namespace drom::wavedoc;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  Document doc;
  cSignals sim;
  ReadSIMText(doc, sim, fuzz::kSignalFile);
  const SiReadResult read = ReadSIText(doc, sim, "fuzz.si", text);
  if (!CheckInvariants(doc).empty()) __builtin_trap();
  if (read.outcome != ReadOutcome::Read || doc.bReadOnly) return 0;
  const std::string first = WriteSIText(doc, sim);
  Document again;
  if (ReadSIText(again, sim, "fuzz.si", first).outcome != ReadOutcome::Read) __builtin_trap();
  if (!CheckInvariants(again).empty()) __builtin_trap();
  const std::string second = WriteSIText(again, sim);
  Document third;
  ReadSIText(third, sim, "fuzz.si", second);
  if (WriteSIText(third, sim) != second) __builtin_trap();
  return 0;
}
