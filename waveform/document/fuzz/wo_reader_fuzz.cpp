// Fuzz target: any text as a waveform file, read into a document of signals and buses;
// the results then become the expected values. The document keeps its invariants, and a
// refused file changes nothing.
#include <cstddef>
#include <cstdint>
#include <string>

#include "waveform/document/document_dump.hpp"
#include "waveform/document/fuzz/fuzz_design.hpp"
#include "waveform/document/si_reader.hpp"
#include "waveform/document/sim_reader.hpp"
#include "waveform/document/wo_reader.hpp"

using namespace drom::wavedoc;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  Document doc;
  cSignals sim;
  ReadSIMText(doc, sim, fuzz::kSignalFile);
  ReadSIText(doc, sim, "fuzz.si", fuzz::kTestProgram);
  const std::string before = DumpDocument(doc);
  const WoReadResult read = ReadWOText(doc, text, "fuzz.wo");
  if (!read.read && DumpDocument(doc) != before) __builtin_trap();
  AssignSimulatorResults(doc);
  if (!CheckInvariants(doc).empty()) __builtin_trap();
  return 0;
}
