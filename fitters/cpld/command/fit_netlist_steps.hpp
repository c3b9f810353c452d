#pragma once
// The fit command's steps on the read design: the nodes the fold and soft-buffer lists keep,
// the names of register outputs without a pin, and the refusal of black boxes.
#include "fitters/kit/fct/fct.hpp"

namespace drom::cpld {

struct CpldRun;

// The design entity "Fct" of the run; none after "Not possible to read an entity:
// ENTITY_IS_FCT.\n" and error number 7.
fitkit::FctPtr* FitDesignEntity(CpldRun& run);

// Builds the kept-node list from the foldback, global fold and soft-buffer lists (names
// compared ignoring case): a name of a variable that some equation reads keeps that
// variable; otherwise, when the name is a local's and "<name>_PIN" is a variable that some
// equation reads, that variable is kept and, without an alias pair of its own, takes the
// user's name (the two exchange names). The list also protects those variables from the
// kit's simplification (the mapping's). 0 when the design entity is missing.
int FitResolveKeepNodes(CpldRun& run);

// The macrocell feeds back a register's stored value only: every gate's complement output
// (outBar) is read as the complement of its output, which a register without one gets as
// a new buried signal. The equations that read the complement output read the output
// inverted; a gate that reads it by name reads a node that is the output's complement; a
// pin the complement output was named at and no signal shows yet shows that complement.
void FitComplementOutputsAsTrue(fitkit::Fct& fct);

// Every register, latch, tri-state or wire gate with an instance name whose driven signal
// (outZ, else outBar, else out) has no pin of its own takes that name for the signal (in
// every gate that names the signal, the signal's alias pair and the variable), when no
// variable bears it yet.
void FitNameRegisterOutputs(CpldRun& run, fitkit::Fct& fct);

// true when the wiring holds a black box (UNKNOWN_GATE).
bool FitHasUnknownGate(const fitkit::Fct& fct);

}  // namespace drom::cpld
