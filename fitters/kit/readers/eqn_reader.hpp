#pragma once
// The equation specification (EQN) reader: the kit's own text format for a boolean function
// system and its extra wiring.
//
//   [NAME = word ;]
//   INORDER = variables ;          the inputs
//   OUTORDER = variables ;         the outputs
//   { variable = [ "{" TRUE|FALSE|DC "}" ] expression ; }
//   [EXTRA_WIRING = { gate-entry } [CONNECTORS = { signal alias }]]
//
// Section names are plain words compared ignoring case; '#' starts a comment to the end of
// the line. Variable Ids are handed out from 1 in reading order; a name that is used but
// neither declared nor defined becomes a local. Syntax errors are reported through the
// lexer on the run's console stream; the reader keeps reading to report further errors but
// then gives no Fct.
#include <string>

#include "fitters/kit/core/kit_run.hpp"
#include "fitters/kit/fct/fct.hpp"
#include "fitters/kit/readers/lexer.hpp"

namespace drom::fitkit {

// Sets the EQN keyword, delimiter, extra-character and comment tables.
void EqnSetLexTables(Lexer& lex);

// Reads a specification from `input`: 1 with a new Fct, or 0 with fct null.
int EqnReadSpec(KitRun& run, std::string input, FctPtr& fct);

// Brings the pins of a read specification's extra wiring to the shape of the other readers
// (the read command runs it after EqnReadSpec): a gate output without an alias pair that is
// an input, or an output without an equation, becomes a new input driven by the gate, read by
// every equation and gate that read the name, with the name as an output copying it and as
// its pin; a gate input that is an output with an equation and without a pair is read by the
// gates through a new output that copies it and has a pair without pin. Buffers and black
// boxes are left alone.
void EqnPinSignals(Fct& fct);

}  // namespace drom::fitkit
