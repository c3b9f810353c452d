#pragma once
// The read command: the kit's door for designs. It takes a command's parameter list, reads
// the input file with the reader of its format, rewrites every exclusive OR into its sum of
// products (xor_expand.hpp), compacts every ON tree, rejects a design with a combinational
// cycle (whatever its format) and stores the Fct in the entity table.
//
//   first parameter's value   the input file (the fitter names it i)
//   ifmt                      EQN (default), PALASM, EDIF, TT, ABEL, LDF or NSR, any case
//   lib                       EDIF only: the cell library the netlist is bound to
//                             (default "aprim.lib")
//   d                         the symbolic name of the entity that receives the design
//                             (default: the current-Fct slot, unnamed)
//
// EQN, TT (the fitter's ".tt2" PLA) and EDIF have readers. Every other accepted format fails as an
// input that cannot be read: "Error -  input format <ifmt> has no reader" (message 0) and
// error number 301.
#include <string_view>

#include "fitters/kit/core/kit_run.hpp"
#include "fitters/kit/core/param.hpp"

namespace drom::fitkit {

// 1 with the design stored, or 0:
// - a format outside the list: message 8, error number 101;
// - an input that is not a regular file that can be opened: message 4 with its name, error
//   number 201;
// - TT: an EDIF netlist or an equation file (GuessPlaText), not read, and a text of no known
//   format that the PLA reader fails on (after its messages): message 30 naming what the
//   text is, or its first word, and how to give a format (the host's FormatOption), error
//   number 101;
// - a reader's failure, or a format without a reader: error number 301;
// - a combinational cycle: the two lines of the cycle text; a structure error found by the
//   cycle check: its own messages (the error number is not changed in either case);
// - d names no entity and the table has no free slot (nothing printed).
// The statistics line follows a stored design in verbose mode.
int ReadCommand(KitRun& run, const ParamList* params);

// What a text that should be a PLA is, judged by its first word past blanks and '#' comment
// lines: a PLA ('.' begins it, or there is no word), an EDIF netlist ("(edif"), an equation
// file (NAME or INORDER) or something else.
enum class PlaGuess { Pla, Edif, Eqn, Other };
PlaGuess GuessPlaText(std::string_view text);

}  // namespace drom::fitkit
