#pragma once
// The sections of the fit report's final part, each as a text, in the order ReportWrite
// writes them. They read the run's McSite table, UIM line table, lists and settings and the
// fitted design (for the shown names); none of them changes the design.
#include <string>

#include "fitters/kit/fct/fct.hpp"

namespace drom::cpld {

struct CpldRun;

// Global output-enable and global pin assignments, input pin pre-assignments and the
// control equations that need patching.
std::string ReportGlobalAssign(CpldRun& run, const fitkit::Fct& fct);
// Where every pin signal, buried node and foldback was placed.
std::string ReportFloating(CpldRun& run, const fitkit::Fct& fct);
// The UIM assignments of the blocks that route signals; sets each entry's pin-source flag.
std::string ReportUimAssignments(CpldRun& run, const fitkit::Fct& fct);
// "Pin %d = %s;" per placed pin signal, every pin of the package, then the PINNODE lines.
std::string ReportPlacement(CpldRun& run, const fitkit::Fct& fct);
// The resource usage legend and the macrocell table, one row per row of the pin table.
std::string ReportMacrocellTable(CpldRun& run, const fitkit::Fct& fct);
// Per block and in total: logic cells, I/O pins, foldbacks, product terms, UIM lines,
// cascades.
std::string ReportBlockTable(CpldRun& run);

}  // namespace drom::cpld
