#pragma once
// The fitted PLA (".tt3"): the fitted function system in dotted form as a PLA of type fr,
// with the fitter's "#$" header (tool, module, JEDEC file name, pins and nodes with their
// pin and node numbers from the fitter's resource table).
//
//   #$ TOOL ABEL Quarn <device number> <fitter version>
//   #$ MODULE top
//   #$ JEDECFILE top
//   #$ PINS 2 a:3 x:5
//   #$ NODES 1 n:601
//   .type fr / .i / .o / .ilb / .ob / .p
//   <inputs>\t<outputs>        one line per cube
//   .end
//
// In an output column "1" marks a cube of the output's ON set ("0" when the fitter
// implements the output inverted), "-" one of its don't-care set, "~" a cube of others.
#include <optional>
#include <string>
#include <string_view>

#include "fitters/kit/core/kit_run.hpp"
#include "fitters/kit/fct/fct.hpp"

namespace drom::fitkit {

// The file the PLA of a design path goes to: the path itself when its file name (after the
// last '/' or '\') has the extension ".tt3"; the path with ".tt3" in place of another ".tt"
// extension ("top.tt2" gives "top.tt3"); else the path followed by ".tt3".
std::string Tt3FileName(std::string_view design_path);

// The text of the fitted PLA of fct (the caller's system is not changed); none when an
// equation cannot be expanded into cubes (the conversion printed why). Leaves the counts of
// inputs, outputs, pins, nodes and cubes in the fitter's report figures. no_pin_lists leaves
// out the "#$ PINS" and "#$ NODES" lines.
std::optional<std::string> Tt3Text(KitRun& run, std::string_view design_path, const Fct& fct,
                                   bool no_pin_lists);

// Writes the fitted PLA of the design path (Tt3FileName) whole or not at all. The file the
// design was read from (source, when given) is never written over: the file then cannot be
// opened, as for any file that cannot be opened ("\nCan not Open File : %s !\n", error number
// 5, end of the command). The result of closing the file; -1 when there is no text.
int Tt3Write(KitRun& run, std::string_view design_path, const Fct& fct, int no_pin_lists,
             const char* source = nullptr);

}  // namespace drom::fitkit
