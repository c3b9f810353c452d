#pragma once
// The names of a run's files must not meet, or one file of the run replaces another: checked
// before the design is read, so that a refused run touches no file (nor writes a report).
//
// - The JEDEC file name a run of the QZV7140 build may be given (jedec_file) must name a file
//   of its own. Naming the run's report, fitted PLA, pin files or simulation views would let
//   the JEDEC file and that output overwrite each other, so that one of them is silently
//   missing after a run that says it fits; naming a file the run reads (its design, its test
//   vectors, the pin file it takes its assignments from) would replace an input.
// - The design file must be none of the outputs the run writes under its output base (a
//   netlist "design.edn" fitted with out_edif on, a design named "d.jed" or "d.fit"): the
//   run would lose its whole fit when it came to write that output, or replace its own
//   input with its report. -o gives the outputs another base.
//
// - The outputs' base must name a file: "-o -x", "-o -", "-o .x" or "-o dir/" (or a design
//   named ".tt2") would write files such as "-x.jed" or the hidden ".jed" and ".fit".
//
// All are refused with the option errors.
#include "fitters/kit/core/param.hpp"

namespace drom::cpld {

struct CpldRun;

// true when the run names no JEDEC file, or one that is none of its other files; else false
// after "Error - Unknown parameter value : jedec_file %s is %s of the run" (what it names).
// Reads the output base path and the design path the command has set.
bool FitCheckJedecFileName(CpldRun& run, const fitkit::ParamList& params);

// true when the output base's file part (the text after its last '/' or '\\') is not
// empty and begins with neither '-' nor '.'; else false after "Error - Unknown parameter
// value : o %s is no file name" (the -o value; "o has no file name" without one), or for a base taken from the design
// "i %s gives outputs no file name; -o names the outputs elsewhere".
bool FitCheckOutputBase(CpldRun& run, const fitkit::ParamList& params);

// true when the design file is none of the files the run writes with its options (the
// report, the JEDEC file, the fitted PLA, the two pin files, the simulation views it
// selects); else false after "Error - Unknown parameter value : i %s is %s of the run"
// (the design path and the output it is, with the option that selects it) and
// "; -o names the outputs elsewhere". Reads the output base path and the design path the
// command has set.
bool FitCheckOutputNames(CpldRun& run, const fitkit::ParamList& params);

}  // namespace drom::cpld
