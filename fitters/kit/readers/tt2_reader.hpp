#pragma once
// The PLA reader: the two-level ".tt2" file that the language compiler writes for the CPLD
// fitters, read into one function system. Registers, latches and tri-state drivers ride in
// dotted signal names (Q.D, Q.CLK, Q.OE ...) and become gates of the extra wiring; "#$"
// lines hand the fitter its settings (device, tool, pin and node numbers, the
// "#$ PROPERTY QUARN" strategy keywords), which stay set also when the read fails.
//
//   [#$ PINS n name[+|-][:number] ...]   [#$ NODES ...]   [#$ PROPERTY QUARN key [=] value ...]
//   [#$ DEVICE name]   [#$ TOOL name]   [# comment]
//   .i n   .o n   [.p n]   [.type f|r|fd|fr|dr|fdr|digits]   [.ilb names]   [.ob names]
//   [.phase text]
//   rows: an input part of .i characters 0 1 -, an output part of .o characters 0 1 - ~
//   .e | .end
//
// A "#" comment, standing in the header as a word of its own, runs to the end of its line:
// the rows after a comment line are read, and words in it that look like directives (a
// design title in the compiler's comment lines) are comment too.
// A '-' mark on a name declares it inverted: an inverted pin or node is complemented, while
// a register's data column marked so (the compiler's `!q.d = a`: D, T or L, J of a JK and S
// of an RS register) keeps its equation as written and makes the register store the
// complement of q, so that its outputs are read complemented by the pin and every user.
// Errors are reported through the lexer ("Error on line %d : %s") or as the reader's own lines
// on the run's console stream; every error fails the read and nothing is built.
#include <string>
#include <string_view>

#include "fitters/kit/core/kit_run.hpp"
#include "fitters/kit/fct/fct.hpp"
#include "fitters/kit/readers/lexer.hpp"

namespace drom::fitkit {

// Inputs or outputs without names past this many are refused: each would become a variable.
inline constexpr unsigned long kTt2UnnamedMax = 65536;

// Reads a ".tt2" text: 1 with a new Fct, or 0 with fct null.
int Tt2Read(KitRun& run, std::string input, FctPtr& fct);

// Sets the reader's keyword, delimiter and name-character tables (the header's).
void Tt2SetKeywords(Lexer& lex);

// The code (1 to 25) of a dot extension (".D", ".clk" ...; compared in upper case); 0 after
// "Warning - %s extension unknown\n" for any other.
int Tt2DotExtCode(KitRun& run, std::string_view extension);

}  // namespace drom::fitkit
