#pragma once
// The fit report of a run: its text accumulates in memory while the run goes on (the head,
// the strategy, the passes' lines, the final part) and goes to "<base>.fit" as one file when
// the report is closed, through an AtomicOutput whose temporary ReportOpen creates: a report
// that cannot be created is known at once, and a half-written report never stands at the
// file's name. The report of a run that fails is still written (it says why it failed),
// unless the run never read its design: such a run touches no file, and its report is
// discarded. One that could not be created stays closed: nothing of the run is written to
// it.
#include <memory>
#include <sstream>
#include <string>

#include "platform/atomic_output.hpp"

namespace drom::cpld {

struct CpldRun;

struct ReportFile {
  std::unique_ptr<platform::AtomicOutput> file;  // set while the report is open
  std::ostringstream text;
};

// Creates the report of the output base path ("<base>.fit") and writes its head. When it
// cannot be created: "Cannot open  file %s\n" on the console, the report stream is none
// (nothing is written to it later), the error number is 5 and the result false.
bool ReportOpen(CpldRun& run, const std::string& base);
// Writes the open report's text to its file and closes it; a report not open is left alone.
// A file that cannot be put in place is reported as one that cannot be created (error 5).
void ReportClose(CpldRun& run);
// Closes the open report without writing it: its temporary goes and an earlier report of
// its name stays as it was. A report not open is left alone.
void ReportDiscard(CpldRun& run);

// The head: program, version and the local time in the C library's ctime form, then the
// command text.
std::string ReportHeadText(CpldRun& run);

}  // namespace drom::cpld
