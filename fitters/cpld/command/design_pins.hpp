#pragma once
// The pin pre-assignment list of a fit is one list: the pin and node numbers that the design
// names in its "#$ PINS" and "#$ NODES" lines, joined to what the command line asked for
// (the user's pin file with -strategy pinfile, the OE_node numbers). The command line is the
// user's later, explicit choice: where it names a signal, or takes a number, that the design
// also names, the command line's entry stands and the design's entry is left out, with a
// note on the console and in the report.
//
// Node numbers: the compiler writes a node's PINNODE number as the source gives it, and
// numbers the nodes of NODE statements itself after the package's pins. What the fitter can
// take of them: a number of a package pin (the macrocell of that pin), the fitter's own node
// numbers (300 + k the foldback node, 600 + k the buried node of macrocell k), and the node
// numbers of a build that numbers its nodes after its package pins (the QZV7120's 45-108).
// Any other node number names no place in the device: that node is no pre-assignment and is
// placed by the fitter, with a note in the report. A number 0, or none, is no pre-assignment.
namespace drom::cpld {

struct CpldRun;

// Appends the design's numbered pins and nodes (the reader's entries, run.RunSettings()
// .preassignments) to the run's user pin list, after the command line's entries. Runs after
// the options are applied, so that the package of the run is known.
void FitDesignPins(CpldRun& run);

}  // namespace drom::cpld
