#pragma once
// The function system and its equations: construction, copy and release, the questions
// "is this Id an input/output/local", the equation of a variable, removal of an equation
// with its variable, and the statistics line.
//
// Release is by ownership: FctFree, SingleFctFree and the other Free operations reset the
// owning pointer, which releases everything the record owns exactly once.
#include <iosfwd>
#include <optional>
#include <string>

#include "fitters/kit/core/kit_run.hpp"
#include "fitters/kit/fct/fct.hpp"

namespace drom::fitkit {

// An empty Fct: the name when given, empty lists, counts and flags 0, no wiring.
FctPtr FctNew(std::optional<std::string> name = std::nullopt);
// Deep copy of everything but flagB, which is 0 in the copy; none gives none.
FctPtr FctCopy(KitRun& run, const Fct* fct);
// FctCopy without the trees: each equation of the copy keeps its Id and has no tree, for
// callers that build the trees from fct's themselves (a wide sum is then not copied twice).
FctPtr FctCopyWithoutTrees(const Fct& fct);
// Moves the header of src into dst: dst takes over src's name, text, variable lists,
// equations and wiring (src is left with none of them) and gets its kind, counts and flagB;
// dst keeps its own flagA. Callers use it to put a rebuilt system in place of an existing
// record, so taking the parts over (rather than copying or sharing them) leaves exactly one
// owner of each; a caller that wants to keep src whole moves from FctCopy(src).
void FctCopyHeader(Fct& src, Fct& dst);
// Releases the name, the variables, the equations and the wiring and sets the counts to 0;
// kind, text and the flags stay.
void FctClear(Fct& fct);
void FctFree(FctPtr& fct);

SingleFctPtr SingleFctNew();
// Same Id, copies of the three trees, user word 0.
SingleFctPtr SingleFctCopy(KitRun& run, const SingleFct& sf);
void SingleFctFree(SingleFctPtr& sf);

bool FctIsInput(const Fct& fct, int id);
bool FctIsOutput(const Fct& fct, int id);
bool FctIsLocal(const Fct& fct, int id);

// The equation of a variable, or none; FctTreeOfVar its ON tree.
SingleFct* SingleFctOfVar(const Fct& fct, int id);
FctTree* FctTreeOfVar(const Fct& fct, int id);

// Removes sf's variable from Local (when it is a local) or else from Out, with the count,
// and takes sf out of Eqs keeping the order of the others. The equation record is handed
// back with its trees, which stay with the caller (dropping the result releases them).
SingleFctPtr FctRemoveSingleFct(Fct& fct, const SingleFct* sf);

// Appends an equation for var whose ON tree is a leaf of source.
void FctAddEquationAlias(Fct& fct, const Var& var, const Var& source);

// True when some equation has a don't-care tree other than the constant 0.
bool FctHasDcSet(const Fct& fct);

// In verbose mode only: the line of IOs, internal nodes, depth and complexity.
void FctPrintStats(KitRun& run, std::ostream& stream, const Fct& fct);

}  // namespace drom::fitkit
