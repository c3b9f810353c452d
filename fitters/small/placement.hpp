#pragma once
// Where every signal ended up after the last fitting pass: a table from pin and node
// numbers to labels (the supply pins, the sleep pin, the placed signals), written into the
// report as a pin-out drawing followed by one line per labelled number, and, for a DROM
// design, into the placement file (".plc") from which the pin back-annotation program
// writes the numbers back into the design source.
//
// Every number in these texts is in the numbering of the design's package (its geometry):
// TQFP44 pin numbers for a TQFP design. Nodes are numbered alike in both packages.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "fitters/small/geometry.hpp"

namespace drom::small {

class Cluster;
class Design;
struct FitterRun;
struct FitterSettings;

struct PlacedNumber {
  std::optional<std::string> label;
  const Cluster* signal = nullptr;  // the placed signal; none for a supply label or the sleep pin
  bool inverted = false;            // the signal's pin is marked active low
};

struct PlacementTable {
  // [n] for pins 1-44 and nodes 45-108; [0] unused.
  std::array<PlacedNumber, kLastNode + 1> numbers;
  // The signals folded into an XOR partner, in the design's order: they have no place.
  std::vector<std::string> xor_collapsed;
};

// The supply labels of the package, the sleep pin's label (its name, or "POWER DOWN"
// when it has none) with sleep on, then each placed signal of the design in list order at
// its number, replacing what was there. A foldback expander whose equation the device
// holds inverted is labelled with '!' before its name. With sleep on, the power-down pin
// records no signal (the sleep input is the device's, not a placement of the design).
PlacementTable BuildPlacementTable(const Design& design, const FitterSettings& settings);

// The report's lines of the table, one per labelled number from 1 to 108: the pin or node,
// its macrocell (and for a node the macrocell's pin), the label, " (inverted)" and where a
// signal was preassigned when it ended up elsewhere.
std::string PinListText(const PlacementTable& table, const Geometry& geometry);
// The report's whole pin section: the XOR-collapsed signals, the heading with the device
// name and the package, the pin-out drawing and the pin list.
std::string PinReportText(const Design& design, const FitterSettings& settings);
// The placement file: three comment lines (the fitter, the source PLA, the device), an
// empty line, one line per placed signal in increasing number ("Pin   12  y  Comb ;",
// "Node  50  !e  Comb ;"), an empty line. Supply and sleep labels are not placements.
std::string PlacementFileText(const PlacementTable& table, const FitterSettings& settings);

// Writes the pin section into the run's report.
void WritePinReport(FitterRun& run, const Design& design);
// For a DROM design, writes the placement file under the run's placement file name
// (through a temporary file renamed when complete); other designs get none. False, with
// the message on standard error and in the report, when the file cannot be written.
bool WritePlacementFile(FitterRun& run, const Design& design);

}  // namespace drom::small
