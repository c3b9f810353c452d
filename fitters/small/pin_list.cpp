// The report's pin section: the pin-out drawing and one line per labelled pin or node.
#include <cstdio>

#include "fitters/small/cluster.hpp"
#include "fitters/small/design.hpp"
#include "fitters/small/fitter_run.hpp"
#include "fitters/small/log.hpp"
#include "fitters/small/pin_drawing.hpp"
#include "fitters/small/placement.hpp"
#include "fitters/small/text_helpers.hpp"

namespace drom::small {
namespace {

// Builds the pin section of the report as one text from the placement table. PinReportText makes
// the table once and takes the collapsed-XOR notes, the drawing's names and the list from it, so
// the three agree; WritePinReport sends the result to the report channel. This function forms one
// line of the list and needs an entry that has a label.
std::string pin_list_line(int n, const PlacedNumber& entry, const Geometry& geometry) {
  const PinNode at = geometry.Decode(n);
  const char* label = entry.label->c_str();
  std::string line;
  if (n <= kPinCount) {
    // Both forms put the colon in the same column: " (MC3 )" is as wide as the seven blanks.
    line = at.macrocell != 0 ? format_text("Pin %3d (MC%-2d): %s", n, at.macrocell, label)
                             : format_text("Pin %3d       : %s", n, label);
  } else {
    const char* kind = n < kFirstFeedbackNode ? "Foldback Expander Node" : "Feedback Node";
    line = format_text("%s %3d (PIN%2d, MC%-2d): %s", kind, n, at.pin, at.macrocell, label);
  }
  if (entry.inverted) line += " (inverted)";
  const Cluster* s = entry.signal;
  // A preassignment of 0 counts as none, and one that was kept adds no note.
  if (s != nullptr && s->preassigned != 0 && s->preassigned != n)
    line += format_text(" (was preassigned at %s %d)", PinOrNode(s->preassigned), s->preassigned);
  return line + " \n";
}

}  // namespace

std::string PinListText(const PlacementTable& table, const Geometry& geometry) {
  std::string text;
  for (int n = 1; n <= kLastNode; ++n) {
    const PlacedNumber& entry = table.numbers[static_cast<std::size_t>(n)];
    // Numbers without a label are skipped here, before pin_list_line reads the label.
    if (entry.label) text += pin_list_line(n, entry, geometry);
  }
  return text;
}

std::string PinReportText(const Design& design, const FitterSettings& settings) {
  const PlacementTable table = BuildPlacementTable(design, settings);
  const Geometry& geometry = *design.geometry;
  std::string text;
  for (const std::string& name : table.xor_collapsed)
    text += format_text("*** %s is collapsed (XOR) ***\n", name.c_str());
  const bool tqfp = geometry.package == package::kTqfp;
  text += format_text("\f\n\n%s  %s Pin Layout:\n", settings.device_name.c_str(), tqfp ? "TQFP" : "PLCC");
  text += "---------------------------------------------------\n";
  PinNames names;
  // Only the pins have a place in the drawing; nodes appear in the list alone. An unlabelled pin
  // passes on an empty name, which leaves the template's text standing.
  for (int pin = 1; pin <= kPinCount; ++pin)
    names[static_cast<std::size_t>(pin)] = table.numbers[static_cast<std::size_t>(pin)].label;
  text += PinoutText(geometry.package, names);
  text += PinListText(table, geometry);
  return text;
}

void WritePinReport(FitterRun& run, const Design& design) {
  run.log.write(channel::kReport, PinReportText(design, run.settings));
}

}  // namespace drom::small
