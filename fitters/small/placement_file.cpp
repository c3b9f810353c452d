// The placement file of a DROM design, which the pin back-annotation program reads.
#include "fitters/small/cluster.hpp"
#include "fitters/small/fitter_run.hpp"
#include "fitters/small/log.hpp"
#include "fitters/small/placement.hpp"
#include "platform/atomic_output.hpp"

namespace drom::small {

std::string PlacementFileText(const PlacementTable& table, const FitterSettings& settings) {
  std::string text = "; QZV7100 fitter-generated placements\n";
  text += "; Source file " + settings.input_pla + "\n";
  text += "; DEVICE " + settings.device_name + "\n\n";
  // Starts at 1 because slot 0 is unused; the ascending walk alone puts the lines in number order.
  for (int n = 1; n <= kLastNode; ++n) {
    const PlacedNumber& entry = table.numbers[static_cast<std::size_t>(n)];
    // Supply pins and the sleep pin have a label but a null signal, so the first test drops them;
    // the second makes the dereference of the label below valid.
    if (entry.signal == nullptr || !entry.label) continue;
    // Both words are padded to six characters so the numbers start in one column: 44 gives "Pin
    // 44", 45 gives "Node  45".
    text += n <= kPinCount ? "Pin   " : "Node  ";
    text += std::to_string(n) + "  " + *entry.label;
    text += entry.signal->IsCombinational() ? "  Comb ;\n" : "  Reg ;\n";
  }
  return text + "\n";
}

bool WritePlacementFile(FitterRun& run, const Design& design) {
  const FitterSettings& s = run.settings;
  // True here means that nothing failed, not that a file exists.
  if (s.supporter != Supporter::Drom) return true;
  const std::string text = PlacementFileText(BuildPlacementTable(design, s), s);
  if (platform::write_file_atomically(s.placement_file, text)) return true;
  run.log.log_printf(channel::kStderr, "*** ERROR, fail to write %s\n", s.placement_file.c_str());
  run.log.log_printf(channel::kReport, "\n*** ERROR, fail to write %s\n", s.placement_file.c_str());
  return false;
}

}  // namespace drom::small
