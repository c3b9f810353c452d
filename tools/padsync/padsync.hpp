#pragma once
// Padsync writes the pin and node numbers a fitter chose back into a DROM design source
// (or with -f removes them). A run:
//   1. keeps a copy of the source "x.pld" as "x.bak";
//   2. without -f, reads the device's pin count and fitter number from the device library
//      (-u, else LIBDROM) and the fitter's placement file, "x.ppn" for fitter number 4,
//      else "x.plc";
//   3. rewrites every PIN and PINNODE statement of the source.
// The rewritten source goes to a temporary file that replaces "x.pld" only when the
// rewrite is complete, so a run ended by an error leaves the source as it was; for a
// source reached through a symbolic link, the file the link leads to is replaced. Only
// regular files are read: a directory, a device or a pipe cannot be opened.
#include <string>
#include <vector>

namespace drom::padsync {

struct PadsyncFiles {
  std::string source;  // ".pld"
  std::string backup;  // ".bak"
  std::string plc;     // the small-CPLD fitter's placement file
  std::string ppn;     // the pin list of fitter number 4
};

// The file names made from the source word: its directory, its base name without a
// trailing ".pld" (any case), and each extension: "work/ctr.PLD" gives "work/ctr.bak".
PadsyncFiles padsync_files(const std::string& source_word);

// The program (argv[0] first): 0 after a complete run or the usage text, 1 after an error.
int padsync_main(const std::vector<std::string>& args);

}  // namespace drom::padsync
